#pragma once
// Terminate requests (SIGTERM, SIGHUP, SIGINT) and the end of the desktop session: once start-up
// has finished they close the mascot like its own close command. A request heard while start-up
// waits on the user (the picture dialog and a message box run event loops of their own) or
// loads a picture ends the process without the closing procedure: start-up never finished, so
// there is nothing to save. One that comes while start-up does anything else (a settings write)
// is heard once start-up has finished, and closes the mascot as any later one does.

class QApplication;
class QWidget;

namespace zuna {
struct Form1;
class System;
}  // namespace zuna

namespace zuna::app {

// Listens for the requests; a request closes `window`.
void HandleTerminateRequests(QApplication& app, QWidget& window, System& sys);
// Around Form_Load.
void StartupBegins(Form1& f);
void StartupEnds();
// A request came while start-up ran; the caller closes the mascot.
bool TerminateRequestedDuringStartup();
// From the end of start-up until the closing procedure: a lost X server (the toolkit then calls
// exit()) still writes the mascot's home, from its own record of its place.
void MascotRunning(Form1& f);
void MascotClosing();

}  // namespace zuna::app
