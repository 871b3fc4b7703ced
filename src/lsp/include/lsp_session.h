// One client's session: framed messages read from one file descriptor,
// handled by the server, and its messages framed onto another, until `exit`
// or the end of the input. This file's external interface is just
// serve_client.
#ifndef RELCALC_LSP_SESSION_H_
#define RELCALC_LSP_SESSION_H_

namespace relcalc {

// Serves the client that writes to `in` and reads `out`; returns the exit
// status: 0 after shutdown then exit, 1 after an exit without shutdown, the
// input's end or an output that no longer takes the messages.
int serve_client(int in, int out);

}  // namespace relcalc

#endif  // RELCALC_LSP_SESSION_H_
