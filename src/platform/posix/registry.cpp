// The registry of a Wine prefix, read from its system.reg (HKEY_LOCAL_MACHINE).
#include "platform/registry.h"

#include "platform/SystemError.h"
#include "platform/paths.h"
#include "platform/posix/ReadFile.h"

#include <cerrno>
#include <unistd.h>

namespace torvex::platform {

namespace {

class PrefixKey : public RegistryKey {
public:
    explicit PrefixKey(std::vector<WineRegistryValue> values) : m_values(std::move(values)) {}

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
    std::vector<WineRegistryValue> m_values;
};

} // namespace

std::optional<std::vector<WineRegistryValue>> readWineRegistryKey(const std::string& registryFile,
                                                                  std::string_view keyPath) {
    WineRegistryKeyScan scan(keyPath, registryFile);
    posix::readRegularFile(registryFile,
                           "Cannot read the registry of the Wine prefix, " + registryFile,
                           MaxWineRegistrySize, [&](std::string_view piece) {
                               scan.feed(piece);
                               return !scan.done();
                           });
    return scan.finish();
}

std::unique_ptr<RegistryKey> openMachineKey(const std::string& subKey) {
    return openMachineKeyIn(winePrefix(), subKey);
}

std::unique_ptr<RegistryKey> openMachineKeyIn(const std::string& prefix,
                                              const std::string& subKey) {
    // No prefix, no registry in it, or one we may not read: to a program asking for the key,
    // the key does not open, and the search goes on.
    const std::string fileName = prefix + "/system.reg";
    if (::access(fileName.c_str(), R_OK) != 0 &&
        (errno == ENOENT || errno == ENOTDIR || errno == EACCES))
        return nullptr;
    auto values = readWineRegistryKey(fileName, subKey);
    if (!values)
        return nullptr;
    return std::make_unique<PrefixKey>(std::move(*values));
}

} // namespace torvex::platform
