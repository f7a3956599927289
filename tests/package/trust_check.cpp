// Asks Windows' own trust API whether it trusts the signatures of a signed program and of a tampered copy, as
// Explorer and SmartScreen do when a downloaded program is started: WinVerifyTrust with the Authenticode policy.
//   trust_check SIGNED.exe TAMPERED.exe   (Linux paths)
// Passes when the tampered copy is refused as changed since signing (TRUST_E_BAD_DIGEST) and the signed one is not
// refused as unsigned or changed. The signed one's verdict otherwise depends on whether the machine trusts the test
// authority that signed it: Wine 8 does not look, and answers "trusted".
#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include <cstdio>
#include <string>

#include "platform/win/text.h"
#include "tests/harness/wine_path.h"

namespace {

LONG Verdict(const std::string& path)
{
    const std::wstring file = Widen(path);
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &data);
    return verdict;
}

const char* Name(LONG verdict)
{
    switch (static_cast<HRESULT>(verdict)) {
    case S_OK: return "trusted";
    case TRUST_E_BAD_DIGEST: return "TRUST_E_BAD_DIGEST (changed since signing)";
    case TRUST_E_NOSIGNATURE: return "TRUST_E_NOSIGNATURE";
    case CERT_E_UNTRUSTEDROOT: return "CERT_E_UNTRUSTEDROOT (signed, by an authority not trusted here)";
    case CERT_E_CHAINING: return "CERT_E_CHAINING";
    case TRUST_E_SUBJECT_FORM_UNKNOWN: return "TRUST_E_SUBJECT_FORM_UNKNOWN";
    case CERT_E_EXPIRED: return "CERT_E_EXPIRED";
    default: return "another refusal";
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: trust_check SIGNED.exe TAMPERED.exe (Linux paths)\n");
        return 2;
    }
    const std::string signedPath = WinePathOf(Narrow(argv[1]));
    const std::string tamperedPath = WinePathOf(Narrow(argv[2]));
    const LONG signedVerdict = Verdict(signedPath);
    const LONG tamperedVerdict = Verdict(tamperedPath);
    std::printf("trust: %s: 0x%08lX %s\n", signedPath.c_str(), static_cast<unsigned long>(signedVerdict),
                Name(signedVerdict));
    std::printf("trust: %s: 0x%08lX %s\n", tamperedPath.c_str(), static_cast<unsigned long>(tamperedVerdict),
                Name(tamperedVerdict));
    if (tamperedVerdict != static_cast<LONG>(TRUST_E_BAD_DIGEST)) {
        std::printf("trust: FAILED: the tampered copy is not refused as changed since signing\n");
        return 1;
    }
    if (signedVerdict == static_cast<LONG>(TRUST_E_BAD_DIGEST) ||
        signedVerdict == static_cast<LONG>(TRUST_E_NOSIGNATURE)) {
        std::printf("trust: FAILED: the signed program is refused as unsigned or changed\n");
        return 1;
    }
    return 0;
}
