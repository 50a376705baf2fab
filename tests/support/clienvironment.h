// The environment in which tests start the command line: settings, data and the machine's
// values of the build tree, all below one temporary folder.
#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace quillmend::testsupport {

inline QProcessEnvironment cliEnvironment(const QTemporaryDir &dir)
{
    using namespace Qt::StringLiterals;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    env.insert(u"QUILLMEND_MACHINE_CONFIG"_s, QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    return env;
}

} // namespace quillmend::testsupport
