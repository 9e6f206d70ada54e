/*
 * Checks which steps a request to become the default app for a picture type takes, in which order,
 * and what it reports at the end. A scripted system object returns preset codes and records each
 * call, so one machine can stand in for Windows 2000 to 11. Another group keeps the UI scripted
 * but lets the real registration write under HKEY_CURRENT_USER, while watchers count shell notices
 * and registry writes. The remaining tests call the real system under Wine. The fixtures that
 * touch the registry clear the registration before and after each test, because registry content
 * outlives a test.
 */
#include "dialogs/registration/DefaultAppRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RegistrationFixtures.h"
#include "dialogs/registration/FileTypeRegistration.h"
#include "framework/platform/ModulePath.h"
#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

// Win32 error 1223 (0x4C7, ERROR_CANCELLED) in HRESULT form: 0x8007 marks a failed Win32 code and
// the low word holds it. Unlike other failures of the launcher or the dialog, it ends the request
// at once instead of leading to the next UI.
constexpr HRESULT kCancelled = static_cast<HRESULT>(0x800704C7);
// Win32 error 110 (0x6E, ERROR_OPEN_FAILED) as an HRESULT. A shell open that answers 32 or less is
// turned into this code, because ShellExecuteW reports failure as a small number and not as an
// HRESULT.
constexpr HRESULT kOpenFailed = static_cast<HRESULT>(0x8007006E);
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070002);
constexpr HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154);
// Not a real window: the value is only recorded and compared, to show that the caller's owner
// reaches each UI call. It is const and not constexpr because a constant expression may not
// contain a reinterpret_cast.
const HWND kOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));

// isNt is set for every version built here, also for 0.0.0, so the cases differ in the three
// numbers only.
Vesk::OsVersionInfo Version(DWORD major, DWORD minor, DWORD build)
{
    Vesk::OsVersionInfo version;
    version.isNt = true;
    version.major = major;
    version.minor = minor;
    version.build = build;
    return version;
}

// A system whose version and UIs answer as a test says, recording each call. Registration and COM
// succeed unless told otherwise; nothing reaches the real system.
class ScriptedSystem : public lorva::DefaultAppSystem {
public:
    // The defaults describe a Windows 10 without launcher or activation manager: a request on them
    // goes launcher, activation, control.exe and ends with method 4. A test changes just the
    // answers it is about.
    Vesk::OsVersionInfo version = Version(10, 0, 19045);
    std::wstring modulePath = L"C:\\Lorva\\Lorva.exe";
    HRESULT registerResult = S_OK;
    HRESULT comResult = S_FALSE;  // the UI thread is already in its apartment
    HRESULT launcher = kNotFound;
    HRESULT dialog = E_NOTIMPL;
    // Shell opens succeed only above 32, so this 31 is a failure and the 42 of controlResult a
    // success.
    INT_PTR uriResult = 31;
    HRESULT activation = kClassNotRegistered;
    INT_PTR controlResult = 42;

    // All recorded steps share one list, so the order of registration, COM and UI can be compared.
    // Leaving COM is not in it; that is counted in uninitialized.
    std::vector<std::wstring> calls;
    // Gets one entry per UI call, whereas extensions grows only for the launcher and the dialog.
    // The two lists are therefore not parallel and must not be matched by index.
    std::vector<HWND> owners;
    std::vector<std::wstring> extensions;
    std::wstring registeredPath;
    int uninitialized = 0;

    std::wstring ModuleFilePath() override { return modulePath; }
    HRESULT Register(const std::wstring& exe) override
    {
        // Recorded before the answer is given, so a registration that fails still appears in
        // calls. The derived classes below call this method for its record and ignore the result.
        calls.push_back(L"register");
        registeredPath = exe;
        return registerResult;
    }
    HRESULT InitializeCom() override
    {
        calls.push_back(L"com");
        return comResult;
    }
    void UninitializeCom() override { ++uninitialized; }
    Vesk::OsVersionInfo OsVersion() override { return version; }
    HRESULT LaunchOpenWithLauncher(HWND owner, const wchar_t* extension) override
    {
        Ui(L"launcher", owner, extension);
        return launcher;
    }
    HRESULT ShowOpenWithDialog(HWND owner, const wchar_t* extension) override
    {
        Ui(L"dialog", owner, extension);
        return dialog;
    }
    INT_PTR ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters) override
    {
        // File and parameters are joined by one blank so that a whole command can be matched as
        // one text. The null check is needed because a std::wstring cannot be built from a null
        // pointer.
        const std::wstring what = std::wstring(file) + (parameters != nullptr ? L" " + std::wstring(parameters) : L"");
        if (what == L"ms-settings:defaultapps?registeredAppUser=Lorva") {
            Ui(L"uri", owner, nullptr);
            return uriResult;
        }
        if (what == L"control.exe /name Microsoft.DefaultPrograms /page pageFileAssoc") {
            Ui(L"control", owner, nullptr);
            return controlResult;
        }
        // A changed URI or control.exe argument ends up here. It is recorded under a name that no
        // expected list contains and answered with 2, a failure, so the comparison of UI calls
        // shows the text that was really passed.
        Ui(L"unexpected shell open: " + what, owner, nullptr);
        return 2;
    }
    HRESULT ActivateDefaultAppsPage(HWND owner) override
    {
        Ui(L"activate", owner, nullptr);
        return activation;
    }

    // The UI calls only, in order.
    std::vector<std::wstring> UiCalls() const
    {
        // Filters by leaving out the two steps that are not UI, so an unexpected shell open stays
        // visible in the result. A new non-UI step recorded in calls would have to be excluded
        // here as well.
        std::vector<std::wstring> ui;
        for (const std::wstring& call : calls) {
            if (call != L"register" && call != L"com") {
                ui.push_back(call);
            }
        }
        return ui;
    }

private:
    // A null extension means that the UI is not told the type; it is skipped, so the extensions
    // list holds only texts that were really handed over.
    void Ui(const std::wstring& name, HWND owner, const wchar_t* extension)
    {
        calls.push_back(name);
        owners.push_back(owner);
        if (extension != nullptr) {
            extensions.push_back(extension);
        }
    }
};

// One row of the table: the version and the scripted answers of the five UIs, then, from hr on,
// what the request must report and which UIs it must have called. Rows are filled by position, so
// moving a field here changes the meaning of the rows.
struct VersionCase {
    const char* label;
    Vesk::OsVersionInfo version;
    HRESULT launcher;
    HRESULT dialog;
    INT_PTR uriResult;
    HRESULT activation;
    INT_PTR controlResult;
    HRESULT hr;
    int32_t method;
    std::vector<std::wstring> ui;
};

TEST(DefaultAppRequest, TheSystemUiFollowsTheWindowsVersionWithItsFallbacks)
{
    const HRESULT missing = kNotFound;
    // Together the rows give the route: launcher from 6.2 on, open-with dialog from 6.0 to 6.3,
    // settings URI from build 22000, then activation, then control.exe. With 10.0.22000, a URI
    // answer of 2 and no activation manager, all but the dialog are called and the method is 4,
    // which activation and control.exe share. Several rows script success for a UI that must not
    // be called: on XP launcher and dialog would both succeed, yet only the activation may appear.
    const VersionCase cases[] = {
        {"11 without launcher: settings page by URI", Version(10, 0, 22000), missing, E_NOTIMPL, 42, S_OK, 42, S_OK,
         3, {L"launcher", L"uri"}},
        {"11, URI failing: activation", Version(10, 0, 22631), missing, E_NOTIMPL, 31, S_OK, 42, S_OK, 4,
         {L"launcher", L"uri", L"activate"}},
        {"11, URI and activation failing: control.exe", Version(10, 0, 22000), missing, E_NOTIMPL, 2,
         kClassNotRegistered, 42, S_OK, 4, {L"launcher", L"uri", L"activate", L"control"}},
        {"11 with launcher", Version(10, 0, 26100), S_OK, E_NOTIMPL, 42, S_OK, 42, S_OK, 1, {L"launcher"}},
        {"10 with launcher, a success code", Version(10, 0, 19045), S_FALSE, E_NOTIMPL, 42, S_OK, 42, S_FALSE, 1,
         {L"launcher"}},
        {"10 below 22000: no URI, activation", Version(10, 0, 21999), missing, E_NOTIMPL, 42, S_OK, 42, S_OK, 4,
         {L"launcher", L"activate"}},
        {"10, activation reporting a success code", Version(10, 0, 19045), missing, E_NOTIMPL, 42, S_FALSE, 42,
         S_FALSE, 4, {L"launcher", L"activate"}},
        {"10, activation failing: control.exe", Version(10, 0, 19045), missing, E_NOTIMPL, 42, kClassNotRegistered,
         33, S_OK, 4, {L"launcher", L"activate", L"control"}},
        {"10, nothing starts", Version(10, 0, 10240), missing, E_NOTIMPL, 42, E_FAIL, 32, kOpenFailed, 4,
         {L"launcher", L"activate", L"control"}},
        {"8.1 with the launcher failing: open-with dialog", Version(6, 3, 9600), E_FAIL, S_OK, 42, S_OK, 42, S_OK, 2,
         {L"launcher", L"dialog"}},
        {"8 with launcher", Version(6, 2, 9200), S_OK, S_OK, 42, S_OK, 42, S_OK, 1, {L"launcher"}},
        {"8 with launcher and dialog failing", Version(6, 2, 9200), E_FAIL, E_FAIL, 42, S_OK, 42, S_OK, 4,
         {L"launcher", L"dialog", L"activate"}},
        {"7: open-with dialog, no launcher", Version(6, 1, 7601), S_OK, S_OK, 42, S_OK, 42, S_OK, 2, {L"dialog"}},
        {"7, dialog failing: settings page", Version(6, 1, 7601), S_OK, E_NOTIMPL, 42, S_OK, 42, S_OK, 4,
         {L"dialog", L"activate"}},
        {"Vista, dialog failing, activation failing", Version(6, 0, 6002), S_OK, E_FAIL, 42, kClassNotRegistered, 42,
         S_OK, 4, {L"dialog", L"activate", L"control"}},
        {"XP: settings page only", Version(5, 1, 2600), S_OK, S_OK, 42, S_OK, 42, S_OK, 4, {L"activate"}},
        {"2000, activation failing", Version(5, 0, 2195), S_OK, S_OK, 42, E_NOINTERFACE, 42, S_OK, 4,
         {L"activate", L"control"}},
        {"version unknown (all 0)", Version(0, 0, 0), S_OK, S_OK, 42, S_OK, 42, S_OK, 4, {L"activate"}},
        {"10, launcher cancelled", Version(10, 0, 19045), kCancelled, S_OK, 42, S_OK, 42, kCancelled, 1,
         {L"launcher"}},
        {"8.1, launcher failing, dialog cancelled", Version(6, 3, 9600), E_FAIL, kCancelled, 42, S_OK, 42,
         kCancelled, 2, {L"launcher", L"dialog"}},
        {"7, dialog cancelled", Version(6, 1, 7601), S_OK, kCancelled, 42, S_OK, 42, kCancelled, 2, {L"dialog"}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Built anew for each row, because the recorded lists and the counter only ever grow.
        ScriptedSystem system;
        system.version = c.version;
        system.launcher = c.launcher;
        system.dialog = c.dialog;
        system.uriResult = c.uriResult;
        system.activation = c.activation;
        system.controlResult = c.controlResult;

        // The upper-case extension must reach the UI as it was given; a request that passed on a
        // lower-case form would fail the check at the end of the loop.
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, L".JPG");
        EXPECT_EQ(result.hr, c.hr);
        EXPECT_EQ(result.method, c.method);
        // The flag must agree with the code in both directions: set for a cancelled launcher or
        // dialog, clear for plain failures such as kOpenFailed.
        EXPECT_EQ(result.cancelled, c.hr == kCancelled);
        EXPECT_EQ(system.UiCalls(), c.ui);
        // Registration comes first, so that Windows already knows the program when a UI opens.
        EXPECT_EQ(system.calls.front(), L"register");
        EXPECT_EQ(system.calls.at(1), L"com");
        // The scripted S_FALSE is still a successful CoInitializeEx and needs its own
        // CoUninitialize. The count must be 1 on every route, also after a cancel or when nothing
        // started.
        EXPECT_EQ(system.uninitialized, 1);
        for (HWND owner : system.owners) {
            EXPECT_EQ(owner, kOwner);
        }
        for (const std::wstring& extension : system.extensions) {
            EXPECT_EQ(extension, L".JPG");
        }
    }
}

TEST(DefaultAppRequest, OnlyThePictureTypesWithTheirDotAreAccepted)
{
    // Letter case does not matter, but the text must otherwise be exactly one of the picture
    // types. With the launcher scripted to succeed, an accepted type ends at method 1.
    for (const wchar_t* accepted : {L".jpg", L".JPG", L".Jpeg", L".svg", L".HDP", L".jxl", L".qoi"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(accepted)));
        ScriptedSystem system;
        system.launcher = S_OK;
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, accepted);
        EXPECT_EQ(result.method, 1);
        EXPECT_EQ(system.registeredPath, L"C:\\Lorva\\Lorva.exe");
    }
    // Held as std::wstring because one entry contains a null character: its length of 6 covers
    // \".jpg\", the null and an x. Passed as a plain pointer it would end at the null and look
    // like a valid \".jpg\".
    const std::wstring refused[] = {
        L"jpg", L".jpgx", L"", L".", L".jp", L"*.jpg", L".jpg ", L" .jpg", L"photo.jpg", L"..jpg", L".cr2",
        L".txt", L".exe", std::wstring(L".jpg\0x", 6),
        // Letters that only a locale would fold: a Turkish dotted capital I and a Kelvin sign.
        L".T\u0130F", L".\u212Apg",
    };
    for (const std::wstring& extension : refused) {
        SCOPED_TRACE(testing::PrintToString(extension));
        ScriptedSystem system;
        system.launcher = S_OK;
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, extension);
        EXPECT_EQ(result.hr, E_INVALIDARG);
        EXPECT_EQ(result.method, 0);
        EXPECT_FALSE(result.cancelled);
        // No call at all, not even the registration: the type is checked before anything is
        // changed on the system. The launcher would have succeeded, so a type let through by
        // mistake would show as method 1.
        EXPECT_TRUE(system.calls.empty());
    }
}

TEST(DefaultAppRequest, RegistrationAndComFailuresEndTheRequestBeforeAnyUi)
{
    {
        ScriptedSystem system;
        system.registerResult = static_cast<HRESULT>(0x80070005);
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, L".png");
        EXPECT_EQ(result.hr, static_cast<HRESULT>(0x80070005));
        EXPECT_EQ(result.method, 0);
        // COM is never entered after a failed registration, hence nothing to leave and an
        // uninitialized count of 0.
        EXPECT_EQ(system.calls, std::vector<std::wstring>{L"register"});
        EXPECT_EQ(system.uninitialized, 0);
    }
    {
        // A thread already in the multithreaded apartment.
        ScriptedSystem system;
        system.comResult = RPC_E_CHANGED_MODE;
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, L".png");
        EXPECT_EQ(result.hr, RPC_E_CHANGED_MODE);
        EXPECT_EQ(result.method, 0);
        EXPECT_EQ(system.calls, (std::vector<std::wstring>{L"register", L"com"}));
        // A failed initialisation took no reference on the apartment. Calling CoUninitialize here
        // would release one that belongs to the thread's other code.
        EXPECT_EQ(system.uninitialized, 0);
    }
    {
        // A first initialisation of the thread is balanced as well.
        ScriptedSystem system;
        system.comResult = S_OK;
        system.launcher = S_OK;
        EXPECT_EQ(lorva::RequestDefaultAssociation(system, kOwner, L".png").method, 1);
        EXPECT_EQ(system.uninitialized, 1);
    }
}

// Mode 3 means the settings URI alone. The other modes tried here, including the unknown 0 and 7,
// take the activation route.
TEST(DefaultAppRequest, OpenDefaultAppsSettingsByMode)
{
    {
        ScriptedSystem system;
        system.uriResult = 42;
        EXPECT_EQ(lorva::OpenDefaultAppsSettings(system, kOwner, 3), S_OK);
        // 32 is the highest value that still means failure. The two \"uri\" entries below also
        // show that this failure does not fall back to the activation.
        system.uriResult = 32;
        EXPECT_EQ(lorva::OpenDefaultAppsSettings(system, kOwner, 3), kOpenFailed);
        EXPECT_EQ(system.UiCalls(), (std::vector<std::wstring>{L"uri", L"uri"}));
    }
    for (int mode : {4, 0, 7}) {
        ScriptedSystem system;
        system.activation = S_OK;
        EXPECT_EQ(lorva::OpenDefaultAppsSettings(system, kOwner, mode), S_OK);
        EXPECT_EQ(system.UiCalls(), std::vector<std::wstring>{L"activate"});
    }
}

// The program's real registration with the request's UI scripted: the request writes the registration of
// the running program, and a second request, for another type, changes nothing.
class RequestRegistrationTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so that values left by an earlier or aborted run cannot
    // make the first registration look unchanged.
    void SetUp() override { t::ClearRegistration(); }
    void TearDown() override { t::ClearRegistration(); }

    // Path and registration come from the real base class, the UI answers from ScriptedSystem.
    // Both are needed to see real registry effects without opening a window.
    class RegisteringSystem : public ScriptedSystem {
    public:
        std::wstring ModuleFilePath() override { return lorva::DefaultAppSystem::ModuleFilePath(); }
        HRESULT Register(const std::wstring& exe) override
        {
            // Called only to record the step and the path; the result returned is that of the real
            // registration.
            ScriptedSystem::Register(exe);
            return lorva::DefaultAppSystem::Register(exe);
        }
    };
};

TEST_F(RequestRegistrationTest, ASecondRequestForAnotherTypeChangesNothingAndDoesNotNotify)
{
    // Must exist before the first request, since it can count only the notices sent while it is
    // watching.
    t::AssociationChangeWatcher shell;
    ASSERT_TRUE(shell.Watching());
    RegisteringSystem first;
    first.launcher = S_OK;
    ASSERT_EQ(lorva::RequestDefaultAssociation(first, kOwner, L".jpg").method, 1);
    EXPECT_EQ(first.registeredPath, lorva::GetModuleFilePath());
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Classes\\Lorva.Image\\shell\\open\\command", nullptr),
              t::StringRegValue(L"\"" + lorva::GetModuleFilePath() + L"\" \"%1\""));
    EXPECT_EQ(shell.Count(), 1);

    // The write watches start after the first request, whose writes they would otherwise report.
    // The second request has to find every value already in place, although it asks for .png
    // instead of .jpg, because the registration covers all types at once.
    t::RegistryWriteWatch classes(HKEY_CURRENT_USER, L"Software\\Classes");
    t::RegistryWriteWatch program(HKEY_CURRENT_USER, L"Software\\Lorva");
    RegisteringSystem second;
    second.launcher = S_OK;
    ASSERT_EQ(lorva::RequestDefaultAssociation(second, kOwner, L".png").method, 1);
    EXPECT_FALSE(classes.SawWrite());
    EXPECT_FALSE(program.SawWrite());
    // Still the one notice of the first request: without a changed value the shell is not told
    // again.
    EXPECT_EQ(shell.Count(), 1);
}

TEST_F(RequestRegistrationTest, AFailingWriteEndsTheRequestWithoutUi)
{
    // The registration's own writes, the 19th refused.
    class FailingSystem : public ScriptedSystem {
    public:
        HRESULT Register(const std::wstring& exe) override
        {
            ScriptedSystem::Register(exe);
            // Starts from the real calls and replaces two of them, so the first 18 writes do reach
            // the registry.
            lorva::RegistrationCalls calls = lorva::SystemRegistrationCalls();
            int count = 0;
            // Copied before setValue is replaced; otherwise the lambda would call itself instead
            // of the real writer.
            auto write = calls.setValue;
            // Capturing count by reference is sound only because calls is used up within this
            // method.
            calls.setValue = [&count, write](HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type,
                                             const void* data, DWORD size, bool* changed) -> LONG {
                return ++count == 19 ? ERROR_ACCESS_DENIED : write(root, subKey, name, type, data, size, changed);
            };
            calls.notifyAssociationsChanged = [this] { ++notices; };
            return lorva::RegisterProgIdAndCapabilities(exe, calls);
        }
        int notices = 0;
    };
    FailingSystem system;
    system.launcher = S_OK;
    const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, L".jpg");
    // ERROR_ACCESS_DENIED is 5, so the refused write comes back as 0x80070005.
    EXPECT_EQ(result.hr, static_cast<HRESULT>(0x80070005));
    EXPECT_EQ(result.method, 0);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(system.UiCalls().empty());
    // The 18 earlier writes did change values, yet there is no notice: it is sent only after the
    // whole series succeeded.
    EXPECT_EQ(system.notices, 0);
    // Row 18 (the second picture type's file association) stayed; its open-with entry (row 19) and the
    // rest were never written.
    EXPECT_TRUE(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\Capabilities\\FileAssociations", L".jpeg"));
    EXPECT_FALSE(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Classes\\.jpeg\\OpenWithProgids", L"Lorva.Image"));
    EXPECT_FALSE(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\RegisteredApplications", L"Lorva"));
}

TEST_F(RequestRegistrationTest, AnUnusableProgramPathEndsTheRequestWithoutWritingOrUi)
{
    // An empty path, one without a folder, and one with a quote, which would end the quoted path
    // inside the open command too early.
    for (const wchar_t* path : {L"", L"Lorva.exe", L"C:\\Lo\"rva\\Lorva.exe"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        class PathSystem : public ScriptedSystem {
        public:
            HRESULT Register(const std::wstring& exe) override
            {
                // Records the step, then leaves the decision to the real registration, which must
                // refuse the path itself.
                ScriptedSystem::Register(exe);
                return lorva::DefaultAppSystem::Register(exe);
            }
        } system;
        system.modulePath = path;
        system.launcher = S_OK;
        const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(system, kOwner, L".gif");
        EXPECT_EQ(result.hr, E_INVALIDARG);
        EXPECT_EQ(result.method, 0);
        EXPECT_TRUE(system.UiCalls().empty());
        EXPECT_TRUE(t::ReadKeyTree(HKEY_CURRENT_USER, L"Software\\Classes\\Lorva.Image").empty());
    }
}

// What Wine has of the real system calls: no open-with launcher, open-with dialog, "ms-settings:" or
// activation manager, but control.exe starts.
class RealSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearRegistration();
        // Keeps the thread in a single-threaded apartment for the whole test. The request's own
        // initialisation then nests inside it and is balanced separately.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override
    {
        t::DeleteKeyTree(HKEY_LOCAL_MACHINE, kOpenWithKey);
        CoUninitialize();
        t::ClearRegistration();
    }
    static constexpr const wchar_t* kOpenWithKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\OpenWith";
};

TEST_F(RealSystemTest, UnderWineTheRequestEndsAtTheControlPanelPage)
{
    t::AssociationChangeWatcher shell;
    // This form takes no system object and so runs the real calls. Method 4 with S_OK means that
    // launcher and activation were passed over and control.exe started.
    const lorva::DefaultAppRequestResult result = lorva::RequestDefaultAssociation(nullptr, L".jpg");
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.method, 4);
    EXPECT_FALSE(result.cancelled);
    // It registered the running program first.
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\Capabilities\\FileAssociations", L".svg"),
              t::StringRegValue(L"Lorva.Image"));
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Classes\\Applications\\Lorva.exe\\DefaultIcon", nullptr),
              t::StringRegValue(L"\"" + lorva::GetModuleFilePath() + L"\",0"));
    EXPECT_EQ(shell.Count(), 1);
}

TEST_F(RealSystemTest, TheLauncherIsLookedUpUnderTheLocalMachine)
{
    // An empty value stands for a missing OpenWithLauncher entry; hr is the code the lookup must
    // give back.
    struct LauncherCase {
        const char* label;
        std::optional<t::RegValue> value;
        HRESULT hr;
    };
    t::RegValue number{REG_DWORD, {1, 0, 0, 0}};
    // Each row stops the lookup at a later or different point: reading the value, its type and
    // size, parsing the class id, creating the object. The long text has 200 characters, at least
    // 400 bytes, and so exceeds the 256-byte limit.
    const LauncherCase cases[] = {
        {"no value", std::nullopt, kNotFound},
        {"not a class id", t::StringRegValue(L"launcher"), CO_E_CLASSSTRING},
        {"a class nobody registered", t::StringRegValue(L"{0C1D3A5B-29F7-4E6C-8B0A-7D9E2F4C6A81}"),
         REGDB_E_CLASSNOTREG},
        {"longer than 256 bytes", t::StringRegValue(std::wstring(200, L'x')), HRESULT_FROM_WIN32(ERROR_MORE_DATA)},
        {"not a text", number, HRESULT_FROM_WIN32(ERROR_UNSUPPORTED_TYPE)},
    };
    for (const LauncherCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the value of the previous row; without it the order of the rows would matter,
        // and \"no value\" would depend on a clean prefix.
        t::DeleteKeyTree(HKEY_LOCAL_MACHINE, kOpenWithKey);
        if (c.value) {
            t::WriteValueAt(HKEY_LOCAL_MACHINE, kOpenWithKey, L"OpenWithLauncher", *c.value);
        }
        EXPECT_EQ(lorva::LaunchOpenWithLauncher(nullptr, L".jpg"), c.hr);
    }
}

TEST_F(RealSystemTest, UnderWineOnlyControlExeOpensTheDefaultAppsPage)
{
    // "ms-settings:" is unknown to Wine (ShellExecuteW answers 31).
    EXPECT_EQ(lorva::OpenDefaultAppsSettings(nullptr, 3), kOpenFailed);
    // No activation manager; control.exe starts.
    lorva::DefaultAppSystem system;
    // Asked directly first, to prove that the success of mode 4 on the next line can only come
    // from control.exe.
    EXPECT_EQ(system.ActivateDefaultAppsPage(nullptr), kClassNotRegistered);
    EXPECT_EQ(lorva::OpenDefaultAppsSettings(nullptr, 4), S_OK);
}

TEST(OsVersion, ComesFromNtdll)
{
    // The test prefix is set to Windows 10.
    const Vesk::OsVersionInfo version = lorva::GetOsVersion();
    EXPECT_EQ(version.major, 10u);
    EXPECT_EQ(version.minor, 0u);
    // Only a lower bound, since the exact build depends on the Wine in use. Major version 10 is
    // what makes a request skip the open-with dialog.
    EXPECT_GE(version.build, 10240u);
}

}  // namespace
