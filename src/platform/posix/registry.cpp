// The registry of a Wine prefix, read from its system.reg (HKEY_LOCAL_MACHINE).
#include "platform/registry.h"

#include "platform/Error.h"
#include "platform/paths.h"
#include "platform/posix/ReadFile.h"

#include <cerrno>
#include <unistd.h>

namespace torvex::platform {

namespace {

// Opened with the first value alone, which is all the program asks of the game's key; the
// other values are read from the file again when asked for.
class PrefixKey : public RegistryKey {
public:
    PrefixKey(std::string fileName, std::string subKey, std::optional<RegistryValue> first)
        : m_fileName(std::move(fileName)), m_subKey(std::move(subKey)), m_first(std::move(first)) {}

    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (const auto& value : all())
            names.push_back(value.name);
        return names;
    }

    std::optional<RegistryValue> value(const std::string& name) override {
        for (const auto& value : all())
            if (value.name == name)
                return narrowRegistryValue(value.value);
        return std::nullopt;
    }

    std::optional<RegistryValue> firstValue() override { return m_first; }

private:
    const std::vector<WineRegistryValue>& all() {
        if (!m_all)
            m_all = readWineRegistryKey(m_fileName, m_subKey)
                        .value_or(std::vector<WineRegistryValue>{});
        return *m_all;
    }

    std::string m_fileName;
    std::string m_subKey;
    std::optional<RegistryValue> m_first;
    std::optional<std::vector<WineRegistryValue>> m_all;
};

} // namespace

std::optional<std::vector<WineRegistryValue>> readWineRegistryKey(const std::string& registryFile,
                                                                  std::string_view keyPath,
                                                                  WineRegistryKeyScan::Keep keep) {
    WineRegistryKeyScan scan(keyPath, registryFile, keep);
    posix::readRegularFile(registryFile,
                           "Cannot read the registry of the Wine prefix, " + registryFile,
                           MaxWineRegistrySize, [&](std::string_view piece) {
                               scan.feed(piece);
                               return true;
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
    const auto values = readWineRegistryKey(fileName, subKey, WineRegistryKeyScan::Keep::First);
    if (!values)
        return nullptr;
    std::optional<RegistryValue> first;
    if (!values->empty())
        first = narrowRegistryValue(values->front().value);
    return std::make_unique<PrefixKey>(fileName, subKey, std::move(first));
}

} // namespace torvex::platform
