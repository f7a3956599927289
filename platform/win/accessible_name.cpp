// A screen reader's name for a control, annotated when first asked for and cleared with the control.
#include <windows.h>
#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include "platform/win/accessible_name.h"

#include <memory>
#include <utility>

#include "platform/app_error.h"
#include "platform/win/application.h"
#include "platform/win/com_apartment.h"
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

// What a named control holds beyond its window: the name, and once asked for, the apartment and the service that
// annotated it. Lives as long as the control's window and dies with it, on the window's thread.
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
        apartment_.Enter();
        IAccPropServices* service = nullptr;
        const AnnotationServiceSource source = serviceSource != nullptr ? serviceSource : &SystemAnnotationService;
        if (FAILED(source(&service)) || service == nullptr)
            return;
        service_.reset(service);
        if (FAILED(service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                            name_.c_str()))) {
            service_.reset();
            return;
        }
        annotated_ = control;
    }

    // As the control's window goes: the annotation with it, then the service, then the apartment.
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
    // Declared before the service, so that the apartment is left after the service is released.
    ComApartment apartment_;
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
        // Whatever object is asked for: UI Automation asks for its own first and then reads the MSAA proxy.
        try {
            name->Annotate(control);
        } catch (const std::exception& error) {
            Application.HandleException(error);
        } catch (...) {
            Application.HandleException(UnknownError());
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
