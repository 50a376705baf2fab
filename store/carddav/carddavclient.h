#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quillmend::store {

// One property of a WebDAV answer: its text, the hrefs inside it and the names
// ("namespace|local") of the elements inside it.
struct DavProperty
{
    QString text;
    QStringList hrefs;
    QStringList elements;
};

// One <response> of a multistatus answer, with the properties of its 2xx propstat.
struct DavResponse
{
    QString href;
    int status = 0; // the response's own status, 0 when it has only propstats
    QMap<QString, DavProperty> properties; // by "namespace|local"

    [[nodiscard]] const DavProperty *property(QStringView ns, QStringView name) const;
};

struct DavMultistatus
{
    QList<DavResponse> responses;
    QString syncToken; // of a sync-collection report
};

// Reads a multistatus body; a body that is no multistatus is an error.
[[nodiscard]] Result<DavMultistatus> parseMultistatus(const QByteArray &body);

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray davHeader;
    QByteArray location; // of a redirect
};

// Talks HTTP to one CardDAV account, one request at a time, waiting for each answer. Over
// https, and to this machine itself, every request carries the account's credentials from the
// start, so that no request is spent on a challenge; over plain http to another machine
// (allowed only when the user said so) they go only with a request the server challenged,
// so that a server that sends everything on to https never sees them in clear. The
// credentials are never written anywhere, not even into an error message.
// Redirects are followed on the same host only, and never from https to http, so that the
// credentials go nowhere the user did not name; a redirect to https on the same host is
// kept for the later requests.
class CardDavClient
{
public:
    struct Options
    {
        QUrl url;
        QString user;
        QString password;
        QString caFile; // one more certificate authority to trust (a self-hosted server)
        // Without a byte for this long, a request about one card counts as lost.
        int timeoutMs = 120000;
        // The same for a request that lists or fetches a whole book: a large book's first
        // sync keeps a server busy for minutes before it answers (Radicale, 10 000 cards, on
        // a loaded machine: more than two).
        int listingTimeoutMs = 600000;
        // Plain http to another machine is allowed (the user said --insecure-http).
        bool insecureHttp = false;
    };

    // The most an answer may hold: a listing or a batch of cards, and one card (or any other
    // answer). A server that sends more is refused rather than let fill the memory.
    static constexpr qint64 MaxListingBytes = qint64(64) << 20;
    static constexpr qint64 MaxCardBytes = qint64(4) << 20;

    // Whether `url` names this machine itself, where plain http crosses no network.
    [[nodiscard]] static bool isLoopback(const QUrl &url);

    explicit CardDavClient(Options options);

    // The account's URL without any user part, for messages.
    [[nodiscard]] QUrl url() const { return mOptions.url; }
    [[nodiscard]] const QString &user() const { return mOptions.user; }
    [[nodiscard]] QUrl resolve(const QString &href) const;

    [[nodiscard]] Result<HttpAnswer> propfind(const QUrl &url, int depth, const QByteArray &body);
    [[nodiscard]] Result<HttpAnswer> report(const QUrl &url, int depth, const QByteArray &body);
    [[nodiscard]] Result<HttpAnswer> get(const QUrl &url);
    // PUT with If-Match on `etag`, or If-None-Match: * when `etag` is empty (a new card).
    [[nodiscard]] Result<HttpAnswer> put(const QUrl &url, const QByteArray &card,
                                         const QByteArray &etag);

    // DELETE with If-Match on `etag`.
    [[nodiscard]] Result<HttpAnswer> remove(const QUrl &url, const QByteArray &etag);

    // The requests sent so far.
    [[nodiscard]] int requestCount() const { return mRequests; }

    // A request's answer that is not what was asked for, as an error.
    [[nodiscard]] Error failureOf(const QUrl &url, const HttpAnswer &answer) const;

private:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    [[nodiscard]] Result<HttpAnswer> send(const QByteArray &verb, const QUrl &url,
                                          const QByteArray &body, const Headers &headers,
                                          int timeoutMs, qint64 maxBytes);
    // One request and its answer, redirects not followed; its answer read as it comes and
    // refused once it passes `maxBytes`.
    [[nodiscard]] Result<HttpAnswer> exchange(const QByteArray &verb, const QUrl &url,
                                              const QByteArray &body, const Headers &headers,
                                              int timeoutMs, qint64 maxBytes, bool withCredentials);
    // Whether a request to `url` carries the credentials before the server asks for them.
    [[nodiscard]] bool sendsCredentialsFirst(const QUrl &url) const;

    // Redirects followed for one request at most.
    static constexpr int MaxRedirects = 5;

    Options mOptions;
    QNetworkAccessManager mNetwork;
    QList<QSslCertificate> mExtraAuthorities;
    QString mCaProblem;
    int mRequests = 0;
};

namespace DavNs {
inline constexpr QStringView Dav = u"DAV:";
inline constexpr QStringView CardDav = u"urn:ietf:params:xml:ns:carddav";
} // namespace DavNs

} // namespace quillmend::store
