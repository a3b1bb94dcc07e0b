#pragma once
// A termination signal (SIGTERM, SIGINT, SIGHUP) posts the application's
// quit on the UI thread, so that the modal runs end in order and the main
// window's destruction saves the settings, instead of the process dying
// where it stands. Call on the UI thread once the application object exists.

void QuitOnSignal(int signalNumber);
