// What a screen reader learns of the program's windows: each control's name and role as Microsoft Active
// Accessibility gives them (AccessibleObjectFromWindow), asked in this process, because across processes Wine's
// oleacc answers E_NOINTERFACE. The names must hold on Windows and under Wine alike. Windows' proxies give each kind
// of control its own role; Wine's give every control ROLE_SYSTEM_CLIENT, which is accepted only under Wine.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/main_window_ids.h"
#include "installer/Unit3.h"
#include "platform/fake/fake_platform.h"
#include "platform/win/accessible_name.h"
#include "platform/app_error.h"
#include "platform/win/application.h"
#include "platform/win/com_apartment.h"
#include "platform/win/dialogs.h"
#include "platform/win/text.h"
#include "state/process_state.h"
#include "tests/harness/wine_version.h"
#include "tests/wine/apartment_probe.h"
#include "tests/wine/box_watcher.h"
#include "tests/wine/forms_over_fakes.h"
#include "tests/wine/program_in_this_process.h"

namespace {

struct Heard {
    HRESULT found = E_FAIL;
    std::string name;  // empty when the control has none
    LONG role = 0;
    std::string roleText;
    std::string value;
};

std::string TakeString(BSTR text)
{
    const std::string narrow = text != nullptr ? Narrow(std::wstring(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return narrow;
}

// What a screen reader hears of the control itself (its client object).
Heard HeardOf(HWND control)
{
    // COM on the asking thread for as long as the question takes.
    ComApartment apartment;
    apartment.Enter();
    Heard heard;
    IAccessible* accessible = nullptr;
    heard.found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&accessible));
    if (FAILED(heard.found) || accessible == nullptr)
        return heard;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK)
        heard.name = TakeString(text);
    VARIANT role{};
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
        heard.role = role.lVal;
        wchar_t roleText[128] = {};
        GetRoleTextW(static_cast<DWORD>(heard.role), roleText, 128);
        heard.roleText = Narrow(roleText);
    }
    text = nullptr;
    if (accessible->get_accValue(self, &text) == S_OK)
        heard.value = TakeString(text);
    accessible->Release();
    return heard;
}

struct Expected {
    const char* what;
    HWND control;
    std::string name;
    LONG role;  // Windows' role for the kind of control
};

// Checks and prints each control's name and role, for the record of what each display language hears.
void ExpectHeard(const std::vector<Expected>& controls)
{
    for (const Expected& control : controls) {
        SCOPED_TRACE(control.what);
        const Heard heard = HeardOf(control.control);
        ASSERT_EQ(heard.found, S_OK);
        std::string shown;
        for (const char c : heard.name)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("%-12s name \"%s\", role %ld (%s), value \"%s\"\n", control.what, shown.c_str(), heard.role,
                    heard.roleText.c_str(), heard.value.c_str());
        EXPECT_EQ(heard.name, control.name);
        if (heard.role != control.role && bench::UnderWine())
            EXPECT_EQ(heard.role, ROLE_SYSTEM_CLIENT) << "Wine gives every control the client's role, or the right one";
        else
            EXPECT_EQ(heard.role, control.role);
    }
}

// The windows with the user-interface thread's COM apartment held as the program's message loop holds it.
class ScreenReader : public FormsOverFakes {
protected:
    // The windows released by the test are destroyed before the apartment goes, as in the program.
    ~ScreenReader() override { Application.ProcessMessages(); }

    std::optional<UiThreadApartment> loopsOwner{std::in_place};
};

TEST_F(ScreenReader, HearsEveryControlOfTheMainWindowByItsTextAndThePictureByTheProductsName)
{
    TForm1 form(system.os);
    ExpectHeard({
        {"Image1", form.Image1.Handle(), "Vorlakin Tavelor", ROLE_SYSTEM_GRAPHIC},
        {"Label1", form.Label1.Handle(), "Vorlakin　Tavelor", ROLE_SYSTEM_STATICTEXT},
        {"Label2", form.Label2.Handle(), "ver 1.00", ROLE_SYSTEM_STATICTEXT},
        {"GroupBox1", form.GroupBox1.Handle(), "セットアップ（ご使用前の準備です）", ROLE_SYSTEM_GROUPING},
        {"BitBtn1", form.BitBtn1.Handle(), "正規版のセットアップ", ROLE_SYSTEM_PUSHBUTTON},
        {"GroupBox2", form.GroupBox2.Handle(), "Tavelor起動", ROLE_SYSTEM_GROUPING},
        {"BitBtn3", form.BitBtn3.Handle(), "正規版起動", ROLE_SYSTEM_PUSHBUTTON},
        {"BitBtn4", form.BitBtn4.Handle(), "ヘルプ", ROLE_SYSTEM_PUSHBUTTON},
        {"BitBtn5", form.BitBtn5.Handle(), "終了", ROLE_SYSTEM_PUSHBUTTON},
    });
}

TEST_F(ScreenReader, HearsTheProgressBarByWhatItShows)
{
    TForm3 form(nullptr);
    form.ProgressBar1.SetRange(0, 3);
    form.ProgressBar1.SetPosition(1);
    ExpectHeard({
        {"ProgressBar1", form.ProgressBar1.Handle(), "セットアップの進行状況", ROLE_SYSTEM_PROGRESSBAR},
        {"BitBtn1", form.BitBtn1.Handle(), "キャンセル", ROLE_SYSTEM_PUSHBUTTON},
    });
}

// The question's text and buttons, their access keys' marks left out as screen readers read them.
TEST_F(ScreenReader, HearsTheQuestionsTextAndButtons)
{
    BoxWatcher watcher({ClickOn(IDNO)}, [](HWND box) {
        ExpectHeard({
            {"question", GetDlgItem(box, kConfirmationTextId), "\r今すぐTavelorを起動しますか？", ROLE_SYSTEM_STATICTEXT},
            {"IDYES", GetDlgItem(box, IDYES), "はい(Y)", ROLE_SYSTEM_PUSHBUTTON},
            {"IDNO", GetDlgItem(box, IDNO), "いいえ(N)", ROLE_SYSTEM_PUSHBUTTON},
        });
    });
    AskConfirmation("\r今すぐTavelorを起動しますか？");
    EXPECT_EQ(watcher.Seen().size(), 1u);
}

// The annotation service as the program uses it, recorded: Wine's answers E_NOTIMPL to every annotation, so what the
// program asks of it on Windows is seen here only as a mechanism.
class RecordedAnnotations final : public IAccPropServices {
public:
    struct Annotation {
        HWND control;
        DWORD object;
        DWORD child;
        std::wstring name;
    };
    std::vector<Annotation> named;
    std::vector<Annotation> cleared;
    LONG references = 0;
    HRESULT answer = S_OK;  // to SetHwndPropStr: Wine's service answers E_NOTIMPL

    HRESULT WINAPI QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IAccPropServices) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return static_cast<ULONG>(++references); }
    ULONG WINAPI Release() override { return static_cast<ULONG>(--references); }

    HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD idObject, DWORD idChild, MSAAPROPID idProp, LPCWSTR str) override
    {
        if (idProp != PROPID_ACC_NAME)
            return E_INVALIDARG;
        named.push_back({hwnd, idObject, idChild, str});
        return answer;
    }
    HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD idObject, DWORD idChild, const MSAAPROPID* paProps,
                                  int cProps) override
    {
        if (cProps != 1 || paProps[0] != PROPID_ACC_NAME)
            return E_INVALIDARG;
        cleared.push_back({hwnd, idObject, idChild, L""});
        return S_OK;
    }

    HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*, AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override { return E_NOTIMPL; }
};

RecordedAnnotations* recorded = nullptr;

constexpr LPARAM kUiaRootObjectId = -25;  // UiaRootObjectId (uiautomationcoreapi.h)

HRESULT RecordedService(IAccPropServices** service)
{
    recorded->AddRef();
    *service = recorded;
    return S_OK;
}

class Annotations : public ScreenReader {
protected:
    Annotations()
    {
        recorded = &service;
        UseAnnotationServices(&RecordedService);
    }
    ~Annotations() override
    {
        UseAnnotationServices(nullptr);
        recorded = nullptr;
    }

    RecordedAnnotations service;
};

// Nothing is annotated until something asks for the control's accessible object; then its name once, on the
// control's own client object, cleared as the control goes, with the service let go of and COM left as it was.
TEST_F(Annotations, NameThePictureWhenFirstAskedAndClearItWithTheControl)
{
    ASSERT_TRUE(OutsideAnyApartment()) << "a test before this one left COM entered on this thread";
    HWND picture = nullptr;
    {
        TForm1 form(system.os);
        picture = form.Image1.Handle();
        EXPECT_TRUE(service.named.empty()) << "annotated before anything asked";
        EXPECT_TRUE(OutsideAnyApartment()) << "COM entered before anything asked";

        for (const LPARAM object : {static_cast<LPARAM>(OBJID_CLIENT), static_cast<LPARAM>(OBJID_CLIENT)})
            SendMessageW(picture, WM_GETOBJECT, 0, object);
        ASSERT_EQ(service.named.size(), 1u);
        EXPECT_EQ(service.named[0].control, picture);
        EXPECT_EQ(service.named[0].object, static_cast<DWORD>(OBJID_CLIENT));
        EXPECT_EQ(service.named[0].child, static_cast<DWORD>(CHILDID_SELF));
        EXPECT_EQ(Narrow(service.named[0].name), "Vorlakin Tavelor");
        EXPECT_TRUE(service.cleared.empty());
        EXPECT_EQ(service.references, 1) << "the program holds the service while the annotation stands";
    }
    Application.ProcessMessages();
    ASSERT_EQ(service.cleared.size(), 1u);
    EXPECT_EQ(service.cleared[0].control, picture);
    EXPECT_EQ(service.cleared[0].object, static_cast<DWORD>(OBJID_CLIENT));
    EXPECT_EQ(service.cleared[0].child, static_cast<DWORD>(CHILDID_SELF));
    EXPECT_EQ(service.references, 0);
    loopsOwner.reset();
    EXPECT_TRUE(OutsideAnyApartment()) << "COM was entered for the annotation and not left";
}

// The apartment the annotation entered is the user-interface thread's: it stays entered as the control's window is
// destroyed (leaving the last one may run a message loop, which must not happen inside DestroyWindow), and is left
// when the message loop's owner goes. The service is let go of with the control, before that.
TEST_F(Annotations, TheApartmentOfTheAnnotationIsLeftWithTheLoopsOwnerNotWithTheControl)
{
    ASSERT_TRUE(OutsideAnyApartment()) << "a test before this one left COM entered on this thread";
    {
        TForm3 form(nullptr);
        SendMessageW(form.ProgressBar1.Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        ASSERT_EQ(service.named.size(), 1u);
        EXPECT_FALSE(OutsideAnyApartment()) << "the annotation entered no apartment";
    }
    Application.ProcessMessages();
    ASSERT_EQ(service.cleared.size(), 1u) << "the control's window was not destroyed";
    EXPECT_EQ(service.references, 0) << "the service outlived the control";
    EXPECT_FALSE(OutsideAnyApartment()) << "the apartment was left as the control's window was destroyed";
    loopsOwner.reset();
    EXPECT_TRUE(OutsideAnyApartment()) << "the loop's owner went and left the apartment entered";
}

// UI Automation asks for its own object first (UiaRootObjectId), before it reads the MSAA proxy: that question names
// the control too, so that the name is there when the proxy is read.
TEST_F(Annotations, NameTheProgressBarOnAnyQuestionForAnAccessibleObject)
{
    {
        TForm3 form(nullptr);
        SendMessageW(form.ProgressBar1.Handle(), WM_GETOBJECT, 0, kUiaRootObjectId);
        ASSERT_EQ(service.named.size(), 1u);
        EXPECT_EQ(service.named[0].control, form.ProgressBar1.Handle());
        EXPECT_EQ(Narrow(service.named[0].name), "セットアップの進行状況");
        SendMessageW(form.BitBtn1.Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        EXPECT_EQ(service.named.size(), 1u) << "a button is named by its text, not annotated";
    }
    Application.ProcessMessages();
    EXPECT_EQ(service.cleared.size(), 1u);
    EXPECT_EQ(service.references, 0);
}

// A service that cannot annotate, as Wine's: the window text stays the name, the service is let go of at once and
// there is nothing to clear.
TEST_F(Annotations, AServiceThatCannotAnnotateIsLetGoOfAndTheWindowTextStaysTheName)
{
    service.answer = E_NOTIMPL;
    {
        TForm1 form(system.os);
        SendMessageW(form.Image1.Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
        EXPECT_EQ(service.named.size(), 1u);
        EXPECT_EQ(service.references, 0);
        EXPECT_EQ(HeardOf(form.Image1.Handle()).name, "Vorlakin Tavelor");
        EXPECT_EQ(service.named.size(), 1u) << "asked again after it failed";
    }
    Application.ProcessMessages();
    EXPECT_TRUE(service.cleared.empty());
}

// The program as its entry runs it holds the apartment: a screen reader's question to the title picture enters it,
// the picture's window goes without leaving it, and the program leaves it before it ends. On a thread of its own,
// which starts in none.
TEST_F(Annotations, TheProgramHoldsTheApartmentOfItsAnnotationsUntilItsLoopHasEnded)
{
    bool enteredWithThePicture = false;
    bool enteredAfterThePicture = false;
    bool outsideAfterTheProgram = false;
    int exitCode = -1;
    std::thread([&] {
        exitCode = RunTheProgramHere([&](HWND main) {
            const HWND picture = GetDlgItem(main, MainWindowIds::kImage1);
            SendMessageW(picture, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
            enteredWithThePicture = !OutsideAnyApartment();
            DestroyWindow(picture);
            enteredAfterThePicture = !OutsideAnyApartment();
            PostMessageW(main, WM_CLOSE, 0, 0);
        });
        outsideAfterTheProgram = OutsideAnyApartment();
    }).join();
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(service.named.size(), 1u);
    EXPECT_EQ(Narrow(service.named[0].name), "Vorlakin Tavelor");
    EXPECT_TRUE(enteredWithThePicture) << "the annotation entered no apartment";
    EXPECT_EQ(service.cleared.size(), 1u);
    EXPECT_TRUE(enteredAfterThePicture) << "the apartment was left as the picture's window was destroyed";
    EXPECT_EQ(service.references, 0);
    EXPECT_TRUE(outsideAfterTheProgram) << "the program ended without leaving the apartment";
}

// Where the annotation service cannot be had. A screen reader asks from another process, in the middle of whatever
// the user is doing: the annotation is optional, so a failure shows nothing, the window text stays the name, and
// the service is not asked again.
struct FailingSource {
    const char* name;
    AnnotationServiceSource source;
};

void PrintTo(const FailingSource& c, std::ostream* out)
{
    *out << c.name;
}

int sourceCalls = 0;

const FailingSource kFailingSources[] = {
    {"ThrowsTheProgramsError",
     [](IAccPropServices**) -> HRESULT {
         ++sourceCalls;
         throw SystemFunctionError("ole32.dll", "CoCreateInstance");
     }},
    {"ThrowsSomethingElse",
     [](IAccPropServices**) -> HRESULT {
         ++sourceCalls;
         throw 42;
     }},
    {"FailsToCreateIt",
     [](IAccPropServices** service) {
         ++sourceCalls;
         *service = nullptr;
         return REGDB_E_CLASSNOTREG;
     }},
    {"AnswersNoService",
     [](IAccPropServices** service) {
         ++sourceCalls;
         *service = nullptr;
         return S_OK;
     }},
};

class AnnotationFailure : public ScreenReader, public testing::WithParamInterface<FailingSource> {
protected:
    AnnotationFailure()
    {
        sourceCalls = 0;
        UseAnnotationServices(GetParam().source);
    }
    ~AnnotationFailure() override { UseAnnotationServices(nullptr); }
};

TEST_P(AnnotationFailure, ShowsNothingAndLeavesTheWindowTextAsTheName)
{
    TForm1 form(system.os);
    const HWND picture = form.Image1.Handle();
    BoxWatcher watcher({ClickOn(IDOK)});
    for (const LPARAM object : {static_cast<LPARAM>(OBJID_CLIENT), kUiaRootObjectId})
        SendMessageW(picture, WM_GETOBJECT, 0, object);
    for (const BoxView& box : watcher.Seen())
        ADD_FAILURE() << "a box was shown: \"" << box.text << "\"";
    EXPECT_EQ(sourceCalls, 1) << "asked for the service again after it failed";
    wchar_t text[64] = {};
    GetWindowTextW(picture, text, 64);
    EXPECT_EQ(Narrow(text), "Vorlakin Tavelor");
    EXPECT_EQ(HeardOf(picture).name, "Vorlakin Tavelor");
}

INSTANTIATE_TEST_SUITE_P(Sources, AnnotationFailure, testing::ValuesIn(kFailingSources),
                         [](const auto& info) { return info.param.name; });

}  // namespace
