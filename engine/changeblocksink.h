#pragma once

#include "core/error.h"
#include "engine/changeblock.h"

#include <QList>

namespace quillmend {

// Receives each contact a preview would change, as a value: the text report and, when a
// caller asks for it, a machine-readable form.
class ChangeBlockSink
{
public:
    virtual ~ChangeBlockSink() = default;
    // A block that could not be written is a failure of the preview: the run stops there.
    [[nodiscard]] virtual Status add(const ChangeBlock &block) = 0;
};

// Hands each block to several sinks, in their order.
class ChangeBlockSinks final : public ChangeBlockSink
{
public:
    explicit ChangeBlockSinks(QList<ChangeBlockSink *> sinks)
        : mSinks(std::move(sinks))
    {}
    [[nodiscard]] Status add(const ChangeBlock &block) override
    {
        for (ChangeBlockSink *sink : std::as_const(mSinks)) {
            if (Status added = sink->add(block); !added)
                return added;
        }
        return {};
    }

private:
    QList<ChangeBlockSink *> mSinks;
};

} // namespace quillmend
