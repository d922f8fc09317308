#pragma once

#include <chrono>

/// How long transfers and blocking command exchanges wait.
struct TransferTimeouts {
    /// Until the sender repeats a block or control message that was not answered.
    std::chrono::milliseconds resend{20000};
    /// One wait for a message, in each role.
    std::chrono::milliseconds senderWait{10};
    std::chrono::milliseconds receiverWait{5000};
    /// For how long a download keeps the other tools out while the radar has not answered its request.
    std::chrono::milliseconds consent{20000};
    /// The time for which a blocking command exchange listens.
    std::chrono::milliseconds exchange{2000};
};

/// The values in force. Only tests change them, and never while a transfer runs.
inline TransferTimeouts transferTimeouts;
