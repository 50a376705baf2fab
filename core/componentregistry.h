#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace quillmend {

// Outside components (the secure session, the secure contact, the German first-name
// service, the error reporter) are created by name, the way the host creates them from
// their registered ids. A name that nobody registered creates nothing, and callers must
// cope with that: a component may be absent on a machine.
class ComponentRegistry
{
public:
    template<class Interface> using Factory = std::function<std::shared_ptr<Interface>()>;

    template<class Interface>
    void registerComponent(const QString &name, Factory<Interface> factory)
    {
        mFactories.insert_or_assign(
            name,
            Entry{std::type_index(typeid(Interface)),
                  [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); }});
    }

    void unregisterComponent(const QString &name) { mFactories.erase(name); }

    [[nodiscard]] bool isRegistered(const QString &name) const { return mFactories.contains(name); }

    // Null when the name is unknown, registered for another interface, or its factory
    // gave nothing.
    template<class Interface>
    [[nodiscard]] std::shared_ptr<Interface> create(const QString &name) const
    {
        const auto it = mFactories.find(name);
        if (it == mFactories.end() || it->second.interface != std::type_index(typeid(Interface)))
            return nullptr;
        return std::static_pointer_cast<Interface>(it->second.factory());
    }

    // The registry of this process.
    static ComponentRegistry &instance();

private:
    struct Entry
    {
        std::type_index interface;
        std::function<std::shared_ptr<void>()> factory;
    };

    // Names match as the host matches registered ids, whatever their case. Some components
    // are created once per contact, and their ids are ASCII: those letters are compared
    // directly, the rest as Qt compares text without case.
    struct CaseInsensitiveLess
    {
        bool operator()(QStringView left, QStringView right) const
        {
            const qsizetype common = std::min(left.size(), right.size());
            for (qsizetype i = 0; i < common; ++i) {
                const char16_t l = left[i].unicode();
                const char16_t r = right[i].unicode();
                if (l >= 0x80 || r >= 0x80)
                    return left.sliced(i).compare(right.sliced(i), Qt::CaseInsensitive) < 0;
                const char16_t lowerL = l >= u'A' && l <= u'Z' ? char16_t(l + 32) : l;
                const char16_t lowerR = r >= u'A' && r <= u'Z' ? char16_t(r + 32) : r;
                if (lowerL != lowerR)
                    return lowerL < lowerR;
            }
            return left.size() < right.size();
        }
    };

    std::map<QString, Entry, CaseInsensitiveLess> mFactories;
};

} // namespace quillmend
