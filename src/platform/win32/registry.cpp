// The real registry, opened read-only in the 32-bit view the game writes its keys to.
#include "platform/registry.h"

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
        if (::RegQueryInfoKeyA(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                               &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        std::string name(std::size_t(longest) + 1, '\0');
        for (DWORD index = 0; index < count; ++index) {
            DWORD length = DWORD(name.size());
            if (::RegEnumValueA(m_key, index, name.data(), &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name.data(), length);
        }
        return names;
    }

    std::optional<RegistryValue> value(const std::string& name) override {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExA(m_key, name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        value.type = type;
        value.data.resize(size);
        if (size > 0 && ::RegQueryValueExA(m_key, name.c_str(), nullptr, &type, value.data.data(),
                                           &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.data.resize(size);
        return value;
    }

private:
    HKEY m_key;
};

} // namespace

std::unique_ptr<RegistryKey> openRegistryKey(RegistryRoot, const std::string& subKey) {
    HKEY key = nullptr;
    // Read access only: a standard user is refused full access to HKEY_LOCAL_MACHINE.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

} // namespace torvex::platform

namespace torvex::platform {

std::unique_ptr<RegistryKey> openRegistryKeyIn(const std::string&, RegistryRoot root,
                                               const std::string& subKey) {
    return openRegistryKey(root, subKey);
}

} // namespace torvex::platform
