// The registry of a Wine prefix, read from its system.reg (HKEY_LOCAL_MACHINE).
#include "platform/registry.h"

#include "platform/SystemError.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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

// The file's text; nullopt when there is no file to read or it may not be read, which to a
// program asking for a key is the key not opening.
std::optional<std::string> readWhole(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EPERM)
            return std::nullopt;
        throw SystemError("Cannot read the registry of the Wine prefix, " + fileName + ": " +
                          std::strerror(errno));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw SystemError("Cannot read the registry of the Wine prefix, " + fileName);
    return text;
}

} // namespace

std::unique_ptr<RegistryKey> openRegistryKey(RegistryRoot, const std::string& subKey) {
    // No prefix, or no registry in it: the key is not there, and the search goes on.
    const std::string fileName = winePrefix() + "/system.reg";
    const std::optional<std::string> text = readWhole(fileName);
    if (!text)
        return nullptr;
    const WineRegistryFile file = WineRegistryFile::parse(*text, fileName);
    auto values = file.values(file.keyFor32BitView(subKey));
    if (!values)
        return nullptr;
    return std::make_unique<PrefixKey>(std::move(*values));
}

} // namespace torvex::platform
