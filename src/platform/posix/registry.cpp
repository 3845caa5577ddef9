// The registry of a Wine prefix, read from its system.reg (HKEY_LOCAL_MACHINE).
#include "platform/registry.h"

#include "platform/SystemError.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace torvex::platform {

namespace {

class PrefixKey : public RegistryKey {
public:
    explicit PrefixKey(std::vector<WineRegistryFile::Value> values) : m_values(std::move(values)) {}

    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (const auto& value : m_values)
            names.push_back(value.name);
        return names;
    }

    std::optional<RegistryValue> value(const std::string& name) override {
        for (const auto& value : m_values)
            if (value.name == name)
                return narrowRegistryValue(value.value);
        return std::nullopt;
    }

private:
    std::vector<WineRegistryFile::Value> m_values;
};

std::string readWhole(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw SystemError("Cannot read the registry of the Wine prefix, " + fileName + ": " +
                          std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw SystemError("Cannot read the registry of the Wine prefix, " + fileName);
    return text;
}

} // namespace

std::unique_ptr<RegistryKey> openRegistryKey(RegistryRoot root, const std::string& subKey) {
    return openRegistryKeyIn(winePrefix(), root, subKey);
}

std::unique_ptr<RegistryKey> openRegistryKeyIn(const std::string& prefix, RegistryRoot,
                                               const std::string& subKey) {
    // A prefix that is not there, or that Wine has not set up yet, holds no key.
    struct stat info;
    if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    const std::string fileName = prefix + "/system.reg";
    if (::lstat(fileName.c_str(), &info) != 0 && errno == ENOENT)
        return nullptr;
    const WineRegistryFile file = WineRegistryFile::parse(readWhole(fileName), fileName);
    auto values = file.values(file.keyFor32BitView(subKey));
    if (!values)
        return nullptr;
    return std::make_unique<PrefixKey>(std::move(*values));
}

} // namespace torvex::platform
