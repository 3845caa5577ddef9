// The real registry, opened read-only, through the wide-character API. The game is a 32-bit
// program and writes its keys to the 32-bit view; an installer or a player may have put the
// key in the 64-bit view only, which is read when the 32-bit one lacks it.
#include "platform/registry.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace torvex::platform {

namespace {

class Win32Key : public RegistryKey {
public:
    explicit Win32Key(HKEY key) : m_key(key) {}
    ~Win32Key() override { ::RegCloseKey(m_key); }
    Win32Key(const Win32Key&) = delete;
    Win32Key& operator=(const Win32Key&) = delete;

    std::vector<std::string> valueNames() override {
        DWORD count = 0;
        DWORD longest = 0;
        std::vector<std::string> names;
        if (::RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                               &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        std::wstring name(std::size_t(longest) + 1, L'\0');
        for (DWORD index = 0; index < count; ++index) {
            DWORD length = DWORD(name.size());
            if (::RegEnumValueW(m_key, index, name.data(), &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(narrow(std::wstring_view(name.data(), length)));
        }
        return names;
    }

    std::optional<RegistryValue> firstValue() override {
        DWORD count = 0;
        DWORD longest = 0;
        if (::RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                               &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            count == 0)
            return std::nullopt;
        std::wstring name(std::size_t(longest) + 1, L'\0');
        DWORD length = DWORD(name.size());
        if (::RegEnumValueW(m_key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return value(narrow(std::wstring_view(name.data(), length)));
    }

    // Strings come back in UTF-8, as the Linux reader gives them.
    std::optional<RegistryValue> value(const std::string& name) override {
        const std::wstring wideName = widen(name);
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        value.type = type;
        value.data.resize(size);
        if (size > 0 && ::RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type,
                                           value.data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(size);
        value.type = type;
        return narrowRegistryValue(value);
    }

private:
    HKEY m_key;
};

HKEY openIn(REGSAM view, const std::wstring& subKey) {
    HKEY key = nullptr;
    // Read access only: a standard user is refused full access to HKEY_LOCAL_MACHINE.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

std::unique_ptr<RegistryKey> openMachineKey(const std::string& subKey) {
    const std::wstring name = widen(subKey);
    HKEY key = openIn(KEY_WOW64_32KEY, name);
    if (key == nullptr)
        key = openIn(KEY_WOW64_64KEY, name);
    if (key == nullptr)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

std::unique_ptr<RegistryKey> openMachineKeyIn(const std::string&, const std::string& subKey) {
    return openMachineKey(subKey);
}

} // namespace torvex::platform
