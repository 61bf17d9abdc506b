// What the time-control handler tells when the side to move has run out of time.
#pragma once

namespace orrendal {

class TimeControlListener {
public:
    virtual ~TimeControlListener() = default;

    // Called on the handler's thread, once per forfeit.
    virtual void timeout() = 0;
};

}  // namespace orrendal
