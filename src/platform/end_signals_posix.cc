#include <signal.h>

#include <initializer_list>

#include "platform/end_signals.h"
#include "platform/terminal_signals.h"

namespace citewalk::platform {

namespace {

volatile sig_atomic_t end_seen = 0;

void OnEnd(int) { end_seen = 1; }

}  // namespace

void NoteEndSignals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = OnEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting write ends
    sigaction(signal_number, &action, nullptr);
  }
}

// A signal that came while a console had them is kept by the console's
// handlers until the next console is opened.
bool EndSignalSeen() { return end_seen != 0 || terminal_signals::Interrupted(); }

}  // namespace citewalk::platform
