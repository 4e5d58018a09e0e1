#pragma once

// What the control panel needs of the settings document: the parameter
// operations (each a thin pass to the camera unit, which shows progress and
// errors itself) and the refresh of every view.
class PanelDocument {
public:
    virtual ~PanelDocument() = default;

    // Negative on failure (already shown), 0 done and unchanged, 1 done and changed.
    virtual int WriteParam(int index, int value) = 0;
    virtual int ReadParam(int index) = 0;
    // The stored value, unconverted.
    virtual int GetParam(int index) const = 0;
    // Every view's OnUpdate, no sender, hint 0.
    virtual void RefreshAllViews() = 0;
};
