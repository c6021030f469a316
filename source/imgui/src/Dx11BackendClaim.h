// The platform's DirectX 11 backend keeps its device, its objects and the
// font atlas's texture name in globals: it serves one user at a time in the
// process, the game's window or an off-screen frame. Each claims it before
// it starts it, and lets go after it shut it down; a user that cannot claim
// it refuses in words, where starting it again would take it from the
// other user (whose next draw would find no device).
#pragma once

#include <atomic>

namespace kestav {

inline std::atomic<bool> dx11BackendClaimed{false};

// True when this call claimed the backend; false when it is claimed.
inline bool claimDx11Backend() noexcept { return !dx11BackendClaimed.exchange(true); }
inline void releaseDx11Backend() noexcept { dx11BackendClaimed = false; }

}  // namespace kestav
