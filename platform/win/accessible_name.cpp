// A screen reader's name for a control, annotated when first asked for and cleared with the control.
#include <windows.h>
#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include "platform/win/accessible_name.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win/application.h"
#include "platform/win/system_function.h"
#include "platform/win/text.h"

namespace {

AnnotationServiceSource serviceSource = nullptr;

HRESULT SystemAnnotationService(IAccPropServices** service)
{
    static const auto create = SystemFunction<decltype(::CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    return create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                  reinterpret_cast<void**>(service));
}

struct Release {
    void operator()(IUnknown* object) const { object->Release(); }
};

// Notes for a developer why a control has no annotation (a debugger shows it; Wine prints it with
// WINEDEBUG=warn+debugstr). The annotation is optional and asked for by a screen reader from another process, in the
// middle of whatever the user is doing: its failure is not the user's business, so nothing is shown, and the window
// text stays the name.
void NoteNoAnnotation(std::string_view why) noexcept
{
    try {
        OutputDebugStringW(Widen("A control is named by its window text only: " + std::string(why) + "\n").c_str());
    } catch (const std::bad_alloc&) {
        OutputDebugStringW(L"A control is named by its window text only\n");  // no memory for the reason
    }
}

void NoteNoAnnotation(std::string_view why, HRESULT result) noexcept
{
    char code[16];
    std::snprintf(code, sizeof code, " (0x%08lX)", static_cast<unsigned long>(result));
    try {
        NoteNoAnnotation(std::string(why) + code);
    } catch (const std::bad_alloc&) {
        NoteNoAnnotation(why);
    }
}

// What a named control holds beyond its window: the name, and once asked for, the service that annotated it. Lives as
// long as the control's window and dies with it, on the window's thread. The apartment the service lives in is the
// user-interface thread's (UiThreadApartment), which outlives the window: a control holds no apartment of its own, so
// that none is left (and no message loop run) in the middle of DestroyWindow.
class ScreenReaderName {
public:
    explicit ScreenReaderName(std::wstring name) : name_(std::move(name)) {}
    ScreenReaderName(const ScreenReaderName&) = delete;
    ScreenReaderName& operator=(const ScreenReaderName&) = delete;

    // The first time only; a failure leaves the window text as the name and is not tried again.
    void Annotate(HWND control)
    {
        if (asked_)
            return;
        asked_ = true;
        Application.EnterApartment();
        IAccPropServices* service = nullptr;
        const AnnotationServiceSource source = serviceSource != nullptr ? serviceSource : &SystemAnnotationService;
        const HRESULT made = source(&service);
        if (FAILED(made) || service == nullptr) {
            if (service != nullptr)
                service->Release();
            NoteNoAnnotation("no annotation service", made);
            return;
        }
        service_.reset(service);
        const HRESULT named = service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                       PROPID_ACC_NAME, name_.c_str());
        if (FAILED(named)) {
            service_.reset();
            NoteNoAnnotation("the annotation service refused the name", named);
            return;
        }
        annotated_ = control;
    }

    // As the control's window goes: the annotation with it, then the service.
    ~ScreenReaderName()
    {
        if (annotated_ == nullptr)
            return;
        MSAAPROPID name = PROPID_ACC_NAME;
        service_->ClearHwndProps(annotated_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    }

private:
    std::wstring name_;
    bool asked_ = false;
    std::unique_ptr<IAccPropServices, Release> service_;
    HWND annotated_ = nullptr;
};

// The common controls' subclassing, bound together before the first control is watched, so that nothing is left
// to bind (and fail) while a control is being destroyed. The common controls are loaded by then
// (Application.Initialize).
struct SubclassCalls {
    decltype(::SetWindowSubclass)* set;
    decltype(::DefSubclassProc)* next;
    decltype(::RemoveWindowSubclass)* remove;
};

const SubclassCalls& Subclassing()
{
    static const SubclassCalls calls{
        SystemFunction<decltype(::SetWindowSubclass)>(L"comctl32.dll", "SetWindowSubclass"),
        SystemFunction<decltype(::DefSubclassProc)>(L"comctl32.dll", "DefSubclassProc"),
        SystemFunction<decltype(::RemoveWindowSubclass)>(L"comctl32.dll", "RemoveWindowSubclass")};
    return calls;
}

LRESULT CALLBACK NamedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR data) noexcept
{
    auto* name = reinterpret_cast<ScreenReaderName*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // Whatever object is asked for: UI Automation asks for its own first and then reads the MSAA proxy. Not the
        // program's error report: see NoteNoAnnotation.
        try {
            name->Annotate(control);
        } catch (const std::exception& error) {
            NoteNoAnnotation(error.what());
        } catch (...) {
            NoteNoAnnotation("an error of no known kind");
        }
        break;
    case WM_NCDESTROY:
        Subclassing().remove(control, &NamedControlProc, id);
        delete name;
        break;
    }
    return Subclassing().next(control, message, wParam, lParam);
}

}  // namespace

void NameForScreenReaders(HWND control, const std::string& name)
{
    auto state = std::make_unique<ScreenReaderName>(Widen(name));
    if (!Subclassing().set(control, &NamedControlProc, 0, reinterpret_cast<DWORD_PTR>(state.get())))
        throw WindowCreationError();
    state.release();  // the control's now: deleted at WM_NCDESTROY
}

void UseAnnotationServices(AnnotationServiceSource source)
{
    serviceSource = source;
}
