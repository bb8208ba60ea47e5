/*
 * Answers HTTP requests inside the test's own process, driven by Qt signals, so replies go out
 * only while the event loop runs. Each new connection gets its own read handler, which gathers
 * bytes until the request's headers are complete, records the path, replies and closes.
 */
#pragma once

// A small web server on 127.0.0.1 for tests: every path answers a page whose
// title and body name the path; "/favicon.ico" answers 404.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

class LoopbackServer {
public:
    LoopbackServer()
    {
        // Port 0 lets the system pick a free port, which Url() reads back; check IsListening()
        // first.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            }
        });
    }

    bool IsListening() const { return m_server.isListening(); }
    // The full address of a path ("/page1").
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // The paths requested so far, in order.
    const QStringList& Requests() const { return m_requests; }

private:
    void Answer(QTcpSocket* socket)
    {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        // A request may arrive in pieces; the blank line ends its headers.
        if (!buffer.contains("\r\n\r\n"))
            return;
        // Copied out before the remove below, which leaves `buffer` dangling. "GET /page1
        // HTTP/1.1" gives "/page1" as words[1].
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QStringLiteral("/");
        // Requests for the icon are recorded too, so exact comparisons of the list must allow for
        // them.
        m_requests << path;
        QByteArray status = "200 OK";
        QByteArray body;
        if (path == QLatin1String("/favicon.ico")) {
            status = "404 Not Found";
        } else {
            const QByteArray name = path.toHtmlEscaped().toUtf8();
            body = "<html><head><title>Page " + name + "</title></head><body><p>" + name +
                   "</p><a id=\"link\" href=\"/linked\">linked</a></body></html>";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the queued reply is written; the disconnected signal then deletes the
        // socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requests;
};

}  // namespace testsupport
