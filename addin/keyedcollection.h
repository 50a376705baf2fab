#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>

namespace quillmend::addin {

// Objects filed under the decimal text of a number key, as the host's collections file
// them. An entry is taken out only by the object filed under it, so that a late request of
// an object that was replaced meanwhile cannot remove its successor.
template<class Object, class Key> class KeyedCollection
{
public:
    void add(Key key, std::shared_ptr<Object> object)
    {
        mEntries.insert_or_assign(QString::number(key), std::move(object));
    }

    // False when another object (or none) is filed under the key.
    bool remove(Key key, const Object *object)
    {
        const auto found = mEntries.find(QString::number(key));
        if (found == mEntries.end() || found->second.get() != object)
            return false;
        mEntries.erase(found);
        return true;
    }

    void clear() { mEntries.clear(); }

    [[nodiscard]] int count() const { return int(mEntries.size()); }

    [[nodiscard]] std::shared_ptr<Object> item(Key key) const
    {
        const auto found = mEntries.find(QString::number(key));
        return found == mEntries.end() ? nullptr : found->second;
    }

    // The keys in ascending order.
    [[nodiscard]] QList<Key> keys() const
    {
        QList<Key> keys;
        for (const auto &entry : mEntries)
            keys.append(entry.first.toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private:
    std::map<QString, std::shared_ptr<Object>> mEntries;
};

} // namespace quillmend::addin
