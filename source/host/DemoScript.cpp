// The match-night demo that kestav-host plays when given nothing to do.
#include "DemoScript.h"

namespace kestav::host {

// Returns the demo as text for the console to run line by line: `echo` lines narrate, and the
// others set the clock, load and unload the plug-in, set its variables, end matches and let time
// pass. The view points into a string literal, so it stays valid for the whole process.
std::string_view demoScript() {
  // The clock times only go forward, and the waits are measured against the 15 s delay: 20
  // outlasts it, while 5 leaves 10 s pending for the button change or the unload.
  return R"(echo KESTAV Auto Screenshot takes a screenshot after a match, by pressing a
echo screenshot tool's hot-key. This demo plays one week of match ends on the
echo host's virtual clock. Every line starts with the UTC time it happened at.
echo
echo -- Loading the plug-in registers its three settings:
clock 2027-06-15 02:29:00
plugin load
echo
echo -- Mode 2: capture on Tuesdays and Thursdays, 02:00-02:59 UTC in summer.
autoscreenshot_enabled 2
echo
echo -- Tuesday 15 June, 02:30 UTC, a match ends. Each match end logs three time
echo -- lines. Inside the window: a timeout of 15 s, then F12 (button 0).
clock 2027-06-15 02:30:00
matchend
wait 20
echo
echo -- Same night, 03:30 UTC, another match ends: outside the window, no capture.
clock 2027-06-15 03:30:00
matchend
wait 20
echo
echo -- Thursday 17 June, 02:10 UTC: while the capture waits, the button changes
echo -- to 3. The capture uses the button set when the keys go out: Print Screen.
clock 2027-06-17 02:10:00
matchend
wait 5
screenshot_button 3
wait 15
echo
echo -- Mode 4: Fridays only. Friday 18 June, 02:45 UTC, button 2 sends the Game
echo -- Bar chord: Windows+G, then Windows+Alt+Print Screen.
autoscreenshot_enabled 4
screenshot_button 2
clock 2027-06-18 02:45:00
matchend
wait 20
echo
echo -- A match ends, and the plug-in is unloaded while its capture waits:
echo -- the capture is dropped and no key is sent.
clock 2027-06-18 02:50:00
matchend
wait 5
plugin unload
wait 20
echo
echo End of the demo. Try it yourself: kestav-host - (type 'help').
)";
}

}  // namespace kestav::host
