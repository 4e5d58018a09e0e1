#pragma once

#include "line_file.h"
#include "options.h"

#include <string>

// vrqctl line apply LINEFILE PRODUCT: every position's recipe of `product`
// loaded into its camera at once and read back. Nothing is written to any
// camera while one of them cannot be reached, reports another model than the
// line file names, or (without --accept-replacement) another serial number.
int ApplyProduct(const Options& options, const LineFile::Line& line, const std::string& product);

// vrqctl line diff LINEFILE PRODUCT: every position's camera compared with its
// recipe of `product`, each difference printed after its position's name;
// kExitDiffers when a position drifted.
int DiffProduct(const Options& options, const LineFile::Line& line, const std::string& product);
