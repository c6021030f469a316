// The console variables of the platform itself, by the names the platform
// gives them: a plug-in reads them with getCvar.
#pragma once

namespace kestav::sdk {

// Whether notices (Toast) are shown over the game: the player's "Enable
// notifications" (F2, Misc). 0 or 1, off by default; off, the platform shows
// no notice at all.
inline constexpr const char* kNotificationsVariable = "cl_notifications_enabled_beta";

}  // namespace kestav::sdk
