// Names that screen readers read for controls that show no text: the title picture and the progress bar.
//
// Windows' accessibility proxies name a static text, a button and a group box by their text, but a picture static
// by a window text it otherwise takes for a resource name, and a progress bar by a static text beside it, which the
// progress window does not have. The documented way to name such a control is a direct annotation of its MSAA name
// (IAccPropServices, through which UI Automation's proxies read it too).
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

// Gives the control, made with `name` as its window text, that name for screen readers as well: the annotation is
// made the first time anything asks the control for an accessible object (WM_GETOBJECT), so that a start with no
// screen reader running pays nothing for COM, and it is cleared when the control is destroyed. Where no annotation
// can be made (a Windows without the service, or any failure on the way) the window text names the control, and the
// user is shown nothing. The service lives in the user-interface thread's COM apartment, which the program's
// UiThreadApartment holds (application.h) and which must outlive the control; where none is held the system's
// service is had only if the thread is in an apartment of its own. Throws when the control cannot be watched.
void NameForScreenReaders(HWND control, const std::string& name);

// Where the annotation service comes from: the system's (CoCreateInstance) unless a test gives another; null again
// gives the system's back. The source answers with a reference the caller releases.
using AnnotationServiceSource = HRESULT (*)(IAccPropServices** service);
void UseAnnotationServices(AnnotationServiceSource source);
