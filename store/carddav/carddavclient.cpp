/*
 * Talks to a CardDAV server. parseMultistatus turns a WebDAV multistatus body into responses whose
 * properties are keyed "namespace|name", and CardDavClient sends the requests. Each verb method
 * picks a timeout and a size limit and calls send, which handles the credential retry and
 * redirects hop by hop and calls exchange for every single request. exchange runs one request to
 * its end in a local event loop, caps the bytes held, adds the extra certificate authorities and
 * maps network failures to errors; failureOf does the same for unwanted HTTP statuses. send may
 * move mOptions.url to https, and later resolve calls then follow it.
 */
#include "store/carddav/carddavclient.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Namespace "urn:x" and name "a" give "urn:x|a"; both properties and elements use this key.
QString key(QStringView ns, QStringView name)
{
    return ns.toString() + u'|' + name.toString();
}

Error failed(ErrorKind kind, const QString &message)
{
    return Error{kind, message};
}

// Reads one property element (the reader stands on its start) with what is inside it.
DavProperty readProperty(QXmlStreamReader &xml)
{
    DavProperty property;
    // Depth starts at 1 for the property's own start element, so the loop ends once its end
    // element is read.
    int depth = 1;
    bool inHref = false;
    QString href;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Every nested element is listed in document order, at any depth.
            property.elements.append(key(xml.namespaceUri(), xml.name()));
            if (xml.namespaceUri() == DavNs::Dav && xml.name() == u"href") {
                inHref = true;
                href.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            // The next end element closes the href, and its text is kept trimmed.
            if (inHref) {
                property.hrefs.append(href.trimmed());
                inHref = false;
            }
            break;
        case QXmlStreamReader::Characters:
            // All character data inside the property, whitespace and href text included, is joined
            // into `text`.
            property.text += xml.text();
            if (inHref)
                href += xml.text();
            break;
        default:
            break;
        }
    }
    return property;
}

// A line with no second field, or a non-number there, gives 0.
int statusOf(const QString &line)
{
    // "HTTP/1.1 200 OK"
    return line.trimmed().section(u' ', 1, 1).toInt();
}

void readPropstat(QXmlStreamReader &xml, DavResponse &response)
{
    // Properties are collected first and kept only if the propstat's own status, wherever it
    // stands among them, is 2xx; a propstat with no status stays at 0 and is dropped. A later kept
    // propstat replaces an earlier entry with the same key.
    QMap<QString, DavProperty> properties;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == DavNs::Dav && xml.name() == u"prop") {
            while (xml.readNextStartElement()) {
                const QString name = key(xml.namespaceUri(), xml.name());
                properties.insert(name, readProperty(xml));
            }
        } else if (xml.namespaceUri() == DavNs::Dav && xml.name() == u"status") {
            status = statusOf(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    // Properties the server does not have come in a 404 propstat; they are left out.
    if (status >= 200 && status < 300)
        response.properties.insert(properties);
}

DavResponse readResponse(QXmlStreamReader &xml)
{
    DavResponse response;
    // Elements of other namespaces and unknown DAV elements are skipped whole, so their children
    // are never read as href or status.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != DavNs::Dav) {
            xml.skipCurrentElement();
        } else if (xml.name() == u"href") {
            response.href = xml.readElementText().trimmed();
        } else if (xml.name() == u"status") {
            // Kept apart from the propstat statuses, which only decide which properties are kept.
            response.status = statusOf(xml.readElementText());
        } else if (xml.name() == u"propstat") {
            readPropstat(xml, response);
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

bool isRedirect(int status)
{
    // 304 is not among these, so a not-modified answer is returned as it is.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameHost(const QUrl &a, const QUrl &b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

// Same scheme, host and port; or on to https on the same host.
bool mayFollow(const QUrl &from, const QUrl &to)
{
    if (!to.isValid() || !sameHost(from, to))
        return false;
    if (to.scheme() == u"https")
        return from.scheme() == u"http" || from.port(443) == to.port(443);
    return from.scheme() == to.scheme() && from.port(80) == to.port(80);
}

} // namespace

const DavProperty *DavResponse::property(QStringView ns, QStringView name) const
{
    // The pointer stays valid only while `properties` is unchanged.
    const auto found = properties.constFind(key(ns, name));
    return found == properties.cend() ? nullptr : &*found;
}

Result<DavMultistatus> parseMultistatus(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    DavMultistatus multistatus;
    // The root must be a DAV multistatus; a body that is not XML at all is told apart by the
    // reader's error.
    if (!xml.readNextStartElement() || xml.namespaceUri() != DavNs::Dav ||
        xml.name() != u"multistatus")
        return failed(ErrorKind::DavNotCardDav,
                      xml.hasError() ? u"its answer is no XML: %1"_s.arg(xml.errorString())
                                     : u"its answer is no WebDAV multistatus"_s);
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == DavNs::Dav && xml.name() == u"response")
            multistatus.responses.append(readResponse(xml));
        else if (xml.namespaceUri() == DavNs::Dav && xml.name() == u"sync-token")
            multistatus.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // Damage after the root, such as a body cut off partway, shows only once the loop stops.
    if (xml.hasError())
        return failed(ErrorKind::DavNotCardDav,
                      u"its answer is damaged XML: %1 (line %2)"_s.arg(xml.errorString())
                          .arg(xml.lineNumber()));
    return multistatus;
}

CardDavClient::CardDavClient(Options options)
    : mOptions(std::move(options))
{
    // User info is stripped from the URL, so the password travels only in the Authorization header
    // that exchange sets.
    mOptions.url.setUserInfo({});
    // A certificate file that cannot be read, or holds no PEM certificate, does not fail
    // construction; the problem is stored, and every request then fails with it.
    if (!mOptions.caFile.isEmpty()) {
        QFile file(mOptions.caFile);
        if (!file.open(QIODevice::ReadOnly))
            mCaProblem = u"Cannot read the certificate file %1: %2"_s.arg(mOptions.caFile,
                                                                          file.errorString());
        else {
            mExtraAuthorities = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
            if (mExtraAuthorities.isEmpty())
                mCaProblem =
                    u"The certificate file %1 holds no PEM certificate."_s.arg(mOptions.caFile);
        }
    }
}

QUrl CardDavClient::resolve(const QString &href) const
{
    return mOptions.url.resolved(QUrl(href));
}

Result<HttpAnswer> CardDavClient::propfind(const QUrl &url, int depth, const QByteArray &body)
{
    // Depth 0 asks about one resource and gets the single-card timeout and size limit; deeper
    // listings get the listing ones.
    return send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}},
                depth == 0 ? mOptions.timeoutMs : mOptions.listingTimeoutMs,
                depth == 0 ? MaxCardBytes : MaxListingBytes);
}

Result<HttpAnswer> CardDavClient::report(const QUrl &url, int depth, const QByteArray &body)
{
    return send("REPORT", url, body, {{"Depth", QByteArray::number(depth)}},
                mOptions.listingTimeoutMs, MaxListingBytes);
}

Result<HttpAnswer> CardDavClient::get(const QUrl &url)
{
    return send("GET", url, {}, {}, mOptions.timeoutMs, MaxCardBytes);
}

Result<HttpAnswer> CardDavClient::put(const QUrl &url, const QByteArray &card,
                                      const QByteArray &etag)
{
    // With no etag the card may only be created (If-None-Match: *, refused where a resource
    // exists); with an etag, only that version is overwritten.
    return send("PUT", url, card,
                {{"Content-Type", "text/vcard; charset=utf-8"},
                 etag.isEmpty() ? std::pair{QByteArray("If-None-Match"), QByteArray("*")}
                                : std::pair{QByteArray("If-Match"), etag}},
                mOptions.timeoutMs, MaxCardBytes);
}

Result<HttpAnswer> CardDavClient::remove(const QUrl &url, const QByteArray &etag)
{
    return send("DELETE", url, {}, {{"If-Match", etag}}, mOptions.timeoutMs, MaxCardBytes);
}

Result<HttpAnswer> CardDavClient::send(const QByteArray &verb, const QUrl &url,
                                       const QByteArray &body, const Headers &headers,
                                       int timeoutMs, qint64 maxBytes)
{
    QUrl target = url;
    // Each hop may take two exchanges: over plain http to another machine, the first goes without
    // credentials and a second goes with them only after a 401. With MaxRedirects at 2, two
    // redirects are followed and a third redirect answer fails.
    for (int redirects = 0;; ++redirects) {
        const bool first = sendsCredentialsFirst(target);
        Result<HttpAnswer> answer =
            exchange(verb, target, body, headers, timeoutMs, maxBytes, first);
        // Over plain http to another machine the credentials go only where they are asked for.
        if (answer && answer->status == 401 && !first)
            answer = exchange(verb, target, body, headers, timeoutMs, maxBytes, true);
        // Any answer that is not a redirect with a Location, failures included, goes back to the
        // caller unchanged; the same verb, body and headers go on to the next URL.
        if (!answer || !isRedirect(answer->status) || answer->location.isEmpty())
            return answer;
        // A relative Location is resolved against the URL just asked, not against the account URL.
        const QUrl next = target.resolved(QUrl::fromEncoded(answer->location));
        const QString from = target.toDisplayString(QUrl::RemoveUserInfo);
        const QString to = next.toDisplayString(QUrl::RemoveUserInfo);
        if (redirects == MaxRedirects)
            return failed(ErrorKind::DavServerError,
                          u"%1 sends the request on and on (last to %2)."_s.arg(from, to));
        if (!mayFollow(target, next))
            return failed(ErrorKind::DavWrongUrl,
                          u"%1 sends the request on to %2, which is not the same server or not "
                          u"as safe; the password is not given there. If that server is meant, "
                          u"give its URL."_s.arg(from, to));
        // Later requests go the safer way at once.
        if (next.scheme() == u"https" && mOptions.url.scheme() == u"http" &&
            sameHost(mOptions.url, next)) {
            // next.port() may be -1, which leaves the https default port.
            mOptions.url.setScheme(next.scheme());
            mOptions.url.setPort(next.port());
        }
        target = next;
    }
}

bool CardDavClient::isLoopback(const QUrl &url)
{
    // Only the name localhost or a literal loopback address counts; no name is looked up.
    const QString host = url.host();
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool CardDavClient::sendsCredentialsFirst(const QUrl &url) const
{
    return url.scheme() == u"https" || isLoopback(url);
}

Result<HttpAnswer> CardDavClient::exchange(const QByteArray &verb, const QUrl &url,
                                           const QByteArray &body, const Headers &headers,
                                           int timeoutMs, qint64 maxBytes, bool withCredentials)
{
    // Plain http to another machine needs the user's word, given with the account.
    if (url.scheme() != u"https" && !isLoopback(url) && !mOptions.insecureHttp)
        return failed(
            ErrorKind::DavInsecure,
            u"%1 is plain http to another machine: the password and the cards would "
            u"cross the network unencrypted. Give its https URL, or --insecure-http "
            u"to allow it all the same."_s.arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    // Checked before anything is sent, so a bad certificate file stops every request, plain http
    // ones included.
    if (!mCaProblem.isEmpty())
        return failed(ErrorKind::DavCertificate, mCaProblem);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Each redirect is looked at before the credentials go along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Basic credentials: user and password joined by a colon, encoded as UTF-8, then base64.
    if (withCredentials)
        request.setRawHeader("Authorization",
                             "Basic " +
                                 (mOptions.user + u':' + mOptions.password).toUtf8().toBase64());
    // XML bodies are marked here; the caller's headers are set afterwards and replace any of
    // these, and PUT brings its own type.
    if (!body.isEmpty() && verb != "PUT")
        request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The extra authorities are added to the default ones, not put in their place, and only for
    // https.
    if (url.scheme() == u"https" && !mExtraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(mExtraAuthorities);
        request.setSslConfiguration(tls);
    }
    ++mRequests;
    QNetworkReply *reply = mNetwork.sendCustomRequest(request, verb, body);
    QStringList tlsProblems;
    // TLS errors are only collected for the message; nothing here ignores them, so the handshake
    // still fails.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&tlsProblems](const QList<QSslError> &errors) {
                         for (const QSslError &error : errors)
                             tlsProblems.append(error.errorString());
                     });
    // The answer is taken as it comes, so that no more than `maxBytes` of it is ever held.
    reply->setReadBufferSize(qMin<qint64>(maxBytes, qint64(1) << 20));
    QByteArray received;
    bool tooLarge = false;
    // Aborts when the announced Content-Length, or the bytes held plus those waiting, would pass
    // maxBytes. At a 1 MiB limit with 900 KiB held and 200 KiB waiting, it aborts; once aborted it
    // reads nothing more.
    const auto take = [&] {
        if (tooLarge)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > maxBytes) ||
            received.size() + reply->bytesAvailable() > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        received += reply->readAll();
    };
    // Runs on the headers, on each chunk, and once more after the end for whatever is left.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished needs no loop; otherwise the loop runs until finished.
    if (!reply->isFinished())
        loop.exec();
    // The reply is wrapped only after the loop. From here on, every return disconnects the lambdas
    // that hold locals by reference and deletes the reply later.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply,
                                                                          [](QNetworkReply *r) {
                                                                              // Nothing of this
                                                                              // call is reached
                                                                              // from the reply once
                                                                              // it returns.
                                                                              r->disconnect();
                                                                              r->deleteLater();
                                                                          });
    take();

    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    // Checked before the status, since the abort may leave none; the limit is shown in whole MiB,
    // so 5 MiB prints as 5.
    if (tooLarge)
        return failed(ErrorKind::DavTooLarge,
                      u"%1 sent an answer larger than %2 MiB, more than any answer to this "
                      u"request may be; it is refused."_s.arg(where)
                          .arg(maxBytes >> 20));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer came, and the reply's error is mapped to the kind the user
    // must act on.
    if (!status.isValid()) {
        switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
            return failed(ErrorKind::DavWrongUrl,
                          u"%1 cannot be reached: %2"_s.arg(where, reply->errorString()));
        case QNetworkReply::SslHandshakeFailedError:
            return failed(ErrorKind::DavCertificate,
                          u"The certificate of %1 is not trusted: %2"_s.arg(
                              where, tlsProblems.isEmpty() ? reply->errorString()
                                                           : tlsProblems.join(u"; "_s)));
        case QNetworkReply::ConnectionRefusedError:
            return failed(
                ErrorKind::DavConnectionLost,
                u"Cannot connect to the server %1: %2"_s.arg(where, reply->errorString()));
        default:
            return failed(
                ErrorKind::DavConnectionLost,
                u"The connection to the server %1 was lost: %2"_s.arg(where, reply->errorString()));
        }
    }
    HttpAnswer answer;
    answer.status = status.toInt();
    answer.body = std::move(received);
    answer.etag = reply->rawHeader("ETag");
    answer.davHeader = reply->rawHeader("DAV");
    answer.location = reply->rawHeader("Location");
    // An answer cut short is no answer.
    if (reply->error() == QNetworkReply::RemoteHostClosedError ||
        reply->error() == QNetworkReply::OperationCanceledError)
        return failed(
            ErrorKind::DavConnectionLost,
            u"The connection to the server %1 was lost: %2"_s.arg(where, reply->errorString()));
    // Other reply errors, such as those Qt reports for 4xx and 5xx statuses, pass through with the
    // answer for the caller to judge.
    return answer;
}

// Turns an answer the caller did not want into an error. A refused login, a missing resource and
// an unknown method each get their own kind; any other status becomes a general server error.
Error CardDavClient::failureOf(const QUrl &url, const HttpAnswer &answer) const
{
    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    switch (answer.status) {
    case 401:
    case 403:
        return failed(ErrorKind::DavLoginRefused,
                      u"%1 refused the login of the user %2 (HTTP %3); check the user name and "
                      u"the password."_s.arg(where, mOptions.user)
                          .arg(answer.status));
    case 404:
    case 410:
        return failed(
            ErrorKind::DavWrongUrl,
            u"%1 does not exist on the server (HTTP %2)."_s.arg(where).arg(answer.status));
    case 405:
    case 501:
        return failed(
            ErrorKind::DavNotCardDav,
            u"%1 is not a CardDAV server: it does not know the request (HTTP %2)."_s.arg(where).arg(
                answer.status));
    default:
        break;
    }
    return failed(ErrorKind::DavServerError,
                  u"%1 answered HTTP %2 unexpectedly."_s.arg(where).arg(answer.status));
}

} // namespace quillmend::store
