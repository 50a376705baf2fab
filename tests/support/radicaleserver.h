// A real Radicale CardDAV server for tests: started on 127.0.0.1 with a free port, htpasswd
// authentication and its storage in a temporary folder, stopped with its holder. The tests
// talk to it as a second client with plain HTTP requests of their own.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <memory>

namespace quillmend::testsupport {

using namespace Qt::StringLiterals;

struct HttpResult
{
    int status = 0;
    QByteArray body;
    QByteArray etag;
};

class RadicaleServer
{
public:
    static constexpr const char *User = "alice";
    static constexpr const char *Password = "secret";

    [[nodiscard]] static QString program() { return QStandardPaths::findExecutable(u"radicale"_s); }

    RadicaleServer() = default;
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;
    ~RadicaleServer() { stop(); }

    // Where the server logs each request it gets (for counting them); before start().
    void setRequestLog(const QString &path) { mRequestLog = path; }

    // Starts the server; `extraConfig` is added to its configuration file (TLS, for one).
    [[nodiscard]] bool start(const QString &extraServerConfig = {},
                             const QString &scheme = u"http"_s)
    {
        if (!mDir.isValid())
            return false;
        mScheme = scheme;
        if (mPort == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            mPort = probe.serverPort();
        }
        QFile users(mDir.filePath(u"users"_s));
        if (!users.open(QIODevice::WriteOnly) ||
            users.write(QByteArray(User) + ':' + Password + '\n') < 0)
            return false;
        users.close();
        QFile config(mDir.filePath(u"config"_s));
        const QString text = u"[server]\nhosts = 127.0.0.1:%1\n%2\n"
                             u"[auth]\ntype = htpasswd\nhtpasswd_filename = %3\n"
                             u"htpasswd_encryption = plain\n"
                             u"[storage]\nfilesystem_folder = %4\n"
                             u"[logging]\nlevel = %5\n"_s.arg(mPort)
                                 .arg(extraServerConfig, users.fileName(), storage(),
                                      mRequestLog.isEmpty() ? u"warning"_s : u"info"_s);
        if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0)
            return false;
        config.close();
        mProcess = std::make_unique<QProcess>();
        if (mRequestLog.isEmpty())
            mProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            mProcess->setStandardErrorFile(mRequestLog, QIODevice::Append);
        mProcess->setStandardOutputFile(QProcess::nullDevice());
        mProcess->start(program(), {u"--config"_s, config.fileName()});
        if (!mProcess->waitForStarted(5000))
            return false;
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, mPort);
            if (socket.waitForConnected(100))
                return true;
            if (mProcess->state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return false;
    }

    void stop()
    {
        if (!mProcess)
            return;
        mProcess->terminate();
        if (!mProcess->waitForFinished(5000)) {
            mProcess->kill();
            mProcess->waitForFinished(5000);
        }
        mProcess.reset();
    }

    [[nodiscard]] QString storage() const { return mDir.filePath(u"storage"_s); }
    [[nodiscard]] QString folder() const { return mDir.path(); }
    [[nodiscard]] QUrl url(const QString &path = u"/"_s) const
    {
        return QUrl(u"%1://127.0.0.1:%2%3"_s.arg(mScheme).arg(mPort).arg(path));
    }

    // The test's own client: one request, its answer.
    HttpResult request(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                       const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(url(path));
        request.setRawHeader("Authorization",
                             QByteArray("Basic ") +
                                 QByteArray(QByteArray(User) + ':' + Password).toBase64());
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = mNetwork.sendCustomRequest(request, verb, body);
        // The test's own client trusts the test's own certificate.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [reply](const QList<QSslError> &) { reply->ignoreSslErrors(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                          reply->readAll(), reply->rawHeader("ETag")};
        reply->deleteLater();
        return result;
    }

    // An address book of the user, with its display name.
    bool makeAddressBook(const QString &name, const QString &displayName)
    {
        const QByteArray body =
            "<?xml version=\"1.0\"?><D:mkcol xmlns:D=\"DAV:\" "
            "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop><D:resourcetype>"
            "<D:collection/><C:addressbook/></D:resourcetype><D:displayname>" +
            displayName.toUtf8() + "</D:displayname></D:prop></D:set></D:mkcol>";
        return request("MKCOL", bookPath(name), body).status == 201;
    }

    HttpResult putCard(const QString &book, const QString &file, const QByteArray &card)
    {
        return request("PUT", bookPath(book) + file, card, {{"Content-Type", "text/vcard"}});
    }

    HttpResult getCard(const QString &book, const QString &file)
    {
        return request("GET", bookPath(book) + file);
    }

    // Puts cards into a book's folder of the storage while the server is stopped, and starts
    // it again: far faster than one PUT a card, which Radicale answers in time that grows
    // with the book.
    [[nodiscard]] bool seed(const QString &book, const QMap<QString, QByteArray> &cards)
    {
        stop();
        const QString folder =
            storage() + u"/collection-root/"_s + QString::fromLatin1(User) + u'/' + book + u'/';
        for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
            QFile file(folder + it.key());
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
                return false;
        }
        return start();
    }

    [[nodiscard]] static QString bookPath(const QString &book)
    {
        return u"/%1/%2/"_s.arg(QString::fromLatin1(User), book);
    }

private:
    QTemporaryDir mDir;
    quint16 mPort = 0;
    QString mScheme = u"http"_s;
    QString mRequestLog;
    std::unique_ptr<QProcess> mProcess;
    QNetworkAccessManager mNetwork;
};

} // namespace quillmend::testsupport
