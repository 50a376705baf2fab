#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "addin/addinregistration.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

Status enterQuillmendInHost(store::StoreSession &session)
{
    // As an installed host would: Quillmend is loaded when the host starts.
    store::Profile profile = session.profile();
    profile.registerAddIn({addin::ProgId.toString(), addin::FriendlyName.toString(),
                           addin::Description.toString(), addin::LoadBehavior});
    return session.saveProfile(profile);
}

// Makes an empty profile, ready for `import`: a default store with its Contacts, Calendar
// and Deleted Items, and Quillmend in the host's list of add-ins. An existing profile is
// never touched.
int runInit(CommandContext &context)
{
    const QString command = u"init"_s;
    Result<CommandLine> line = CommandLine::parse(context.arguments, {u"--store"_s}, {}, 0);
    if (!line)
        return usageError(context, command, line.error().description);
    store::StoreSession::CreateOptions options;
    options.storeName = line->value(u"--store"_s);
    // The profile is whole with Quillmend in its list, or not there at all.
    Result<std::shared_ptr<store::StoreSession>> session =
        store::StoreSession::create(line->profile(), options, &enterQuillmendInHost);
    if (!session)
        return failure(context, command, session.error().description);
    context.out << "Created an empty profile in " << terminalText(line->profile())
                << " with the store \""
                << terminalText((*session)->defaultStore().displayName().valueOr({})) << "\"\n";
    return ExitCode::Done;
}

} // namespace quillmend::cli
