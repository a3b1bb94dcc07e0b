#pragma once
// The look of a Windows 2000 desktop for the whole application: the
// "Windows" style, the grey 3D face and the system's colours.
// Call once, after the application object is made.

void InstallWindowsLook();

class QWidget;

// Makes an edit read-only or writable; a read-only edit shows the dialog
// face behind its text, as Windows paints it.
void SetEditReadOnly(QWidget* edit, bool readOnly);
