#pragma once

#include <QString>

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

    // Names match as the host matches registered ids, whatever their case; compared in place,
    // as some components are created once per contact.
    struct CaseInsensitiveLess
    {
        bool operator()(const QString &left, const QString &right) const
        {
            return left.compare(right, Qt::CaseInsensitive) < 0;
        }
    };

    std::map<QString, Entry, CaseInsensitiveLess> mFactories;
};

} // namespace quillmend
