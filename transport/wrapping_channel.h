#pragma once

#include "byte_channel.h"

// A channel that passes every call on to another one and watches it go (the
// wire trace).
class WrappingChannel : public ByteChannel {
public:
    // The channel the next calls go to (not owned).
    void Wrap(ByteChannel& inner) { m_inner = &inner; }

    bool IsOpen() const override { return m_inner->IsOpen(); }
    std::string Place() const override { return m_inner->Place(); }

protected:
    ByteChannel& Inner() const { return *m_inner; }

private:
    ByteChannel* m_inner = nullptr;
};
