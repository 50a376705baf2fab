/*
 * Serves reads of single registry values for each root from the source that the process-wide
 * session holds, and turns one typed value into text. The root overload looks up that root's
 * source and reports to the process's reporter. The source overload opens a procedure named
 * "basAPIRegistry.RegRead", reads the value, and on a failing source passes the error to the
 * procedure's endsOn, discards the result and returns empty text.
 */
#include "core/registry.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include "core/errorreporter.h"
#include "core/registryfile.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// A string value is read into a buffer of 255 characters including its terminating NUL.
constexpr qsizetype StringBufferSize = 255;

QString asText(const RegistryValue &value)
{
    switch (value.type) {
    case RegistryValue::Type::String: {
        // A string of 255 or more characters cannot fit the buffer with its NUL, so it reads as
        // empty; one of 254 characters passes.
        if (value.text.size() >= StringBufferSize)
            return {};
        const qsizetype nul = value.text.indexOf(QChar(u'\0'));
        return nul < 0 ? value.text : value.text.first(nul);
    }
    case RegistryValue::Type::Binary:
        return QString::fromLatin1(value.bytes);
    case RegistryValue::Type::Number:
        return QString::number(value.number);
    case RegistryValue::Type::Other:
        break;
    }
    return {};
}

} // namespace

void Registry::setSource(RegistryRoot root, std::shared_ptr<const RegistrySource> source)
{
    ProcessWide::session().setRegistrySource(root, std::move(source));
}

std::shared_ptr<const RegistrySource> Registry::source(RegistryRoot root)
{
    return ProcessWide::session().registrySource(root);
}

QString RegRead(RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    return RegRead(Registry::source(root).get(), keyPath, valueName, ErrorReporting::reporter());
}

QString RegRead(const RegistrySource *source, const QString &keyPath, const QString &valueName,
                ErrorReporter &reporter)
{
    if (!source)
        return {};
    Procedure proc(u"basAPIRegistry.RegRead"_s, reporter);
    const auto value = source->read(keyPath, valueName);
    if (!value) {
        ignoreFailure(proc.endsOn(value.error()));
        return {};
    }
    // No value at all is not a failure and reads as empty text.
    return value.value() ? asText(**value) : QString();
}

} // namespace quillmend
