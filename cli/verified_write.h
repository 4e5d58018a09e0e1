#pragma once

class CCameraUnit;

// After a full write (load, write-all) that ended with `status`: a failure
// names the parameters the camera acknowledged before it; a success is, with
// `verify`, checked by reading back every acknowledged parameter that can be
// read, naming each one the camera does not hold with the values written and
// read (kExitDiffers); on a terminal (`progress`) the read-back draws its own
// bar, "verify". The exit status.
int FinishFullWrite(CCameraUnit& camera, int status, bool verify, bool progress);
