/*
 * Two scoped test helpers that change process-wide state and put it back on destruction.
 * MachineValues replaces the local-machine registry source with a registry file holding only an
 * install path. ScopedEnvironment sets or unsets one environment variable. Copying either is
 * deleted, so each restore happens exactly once.
 */
#pragma once

#include "core/registry.h"
#include "core/registryfile.h"

#include <QFile>
#include <QTemporaryDir>

namespace quillmend::testing {

// Machine-wide values from a real registry file in a temporary folder, holding the install
// path given; the process's source is restored when the fixture ends.
class MachineValues
{
public:
    // The previous source is captured before it is replaced, and the destructor puts it back.
    explicit MachineValues(const QString &installPath)
        : mPrevious(Registry::source(RegistryRoot::LocalMachine))
    {
        const QString path = mDir.filePath(QStringLiteral("machine.reg"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n");
            // A null string writes no InstallPath value at all, while an empty but non-null string
            // writes an empty one.
            if (!installPath.isNull())
                file.write("\"InstallPath\"=\"" + installPath.toUtf8() + "\"\n");
        }
        file.close();
        Registry::setSource(
            RegistryRoot::LocalMachine,
            std::make_shared<RegistryFile>(path, QStringLiteral("HKEY_LOCAL_MACHINE")));
    }
    ~MachineValues() { Registry::setSource(RegistryRoot::LocalMachine, mPrevious); }
    MachineValues(const MachineValues &) = delete;
    MachineValues &operator=(const MachineValues &) = delete;

private:
    QTemporaryDir mDir;
    std::shared_ptr<const RegistrySource> mPrevious;
};

// Sets an environment variable for the fixture's lifetime.
class ScopedEnvironment
{
public:
    // A null value unsets the variable; an empty non-null value sets it to empty.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : mName(name)
        , mHad(qEnvironmentVariableIsSet(name))
        , mPrevious(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // mHad tells an unset variable apart from one set to empty, since qgetenv returns empty
        // for both.
        if (mHad)
            qputenv(mName, mPrevious);
        else
            qunsetenv(mName);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the fixture; the tests pass string
    // literals.
    const char *mName;
    bool mHad = false;
    QByteArray mPrevious;
};

} // namespace quillmend::testing
