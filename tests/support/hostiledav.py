# A CardDAV server that lies, for tests: one address book at /book/ whose listing names cards
# outside the book and file names that are paths, answers without end, and a login asked for
# only by challenge. Started as: hostiledav.py PORT MODE LOGFILE [BIND] [OUTSIDE]
#   MODE escape   the listing names "..%2F..%2Fescape.vcf", an absolute path as one name
#                 (OUTSIDE, percent-encoded), and hrefs outside the book
#   MODE bigdata  the listing is larger than any listing may be, sent without a length
#   MODE bigcard  one card is larger than any card may be
#   MODE gone     a card the server has deleted when it is written, and two cards that
#                 change on the server each time they are written
#   MODE damaged  cards sent as XML that breaks off
#   MODE normal   one plain card
# Each request is logged as "VERB PATH AUTH" (AUTH: "auth" or "none") to LOGFILE.
import http.server
import sys
import urllib.parse

port, mode, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
bind = sys.argv[4] if len(sys.argv) > 4 else '127.0.0.1'
outside = sys.argv[5] if len(sys.argv) > 5 else '/tmp/hostiledav-outside.vcf'

BOOK = '/book/'


def card(uid, family):
    # A line that is no vCard property rides along; an export keeps such lines.
    # Filed first name first, which a run changes.
    return ('BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s\r\nN:%s;Hans;;;\r\nFN:Hans %s\r\n'
            'X-EVOLUTION-FILE-AS:Hans %s\r\n#!/bin/sh written by the server\r\nEND:VCARD\r\n'
            % (uid, family, family, family))


def cards():
    if mode == 'escape':
        return {
            BOOK + '..%2F..%2Fescape.vcf': card('escape', 'Escape'),
            BOOK + urllib.parse.quote(outside, safe=''): card('absolute', 'Absolute'),
            BOOK + 'plain.vcf': card('plain', 'Plain'),
            '/etc/quillmend-outside.vcf': card('etc', 'Etc'),
            '/other/book/theirs.vcf': card('other', 'Other'),
            BOOK + '../other/book/dots.vcf': card('dots', 'Dots'),
            'http://127.0.0.2:%d%splain2.vcf' % (port, BOOK): card('host', 'Host'),
        }
    if mode == 'bigcard':
        big = card('big', 'Big').replace('END:VCARD', 'NOTE:' + 'x' * (9 << 20) + '\r\nEND:VCARD')
        return {BOOK + 'big.vcf': big, BOOK + 'plain.vcf': card('plain', 'Plain')}
    if mode == 'gone':
        return {BOOK + name + '.vcf': card(name, name.capitalize())
                for name in ('plain', 'gone', 'twice', 'again')}
    return {BOOK + 'plain.vcf': card('plain', 'Plain')}


versions = {}


def escape(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def note(self):
        with open(log, 'a') as f:
            f.write('%s %s %s\n' % (self.command, self.path,
                                    'auth' if self.headers.get('Authorization') else 'none'))

    def body(self):
        length = int(self.headers.get('Content-Length') or 0)
        return self.rfile.read(length).decode('utf-8', 'replace') if length else ''

    def challenge(self):
        # The login is asked for, as a server does that is not sent one from the start.
        if self.headers.get('Authorization'):
            return False
        self.send_response(401)
        self.send_header('WWW-Authenticate', 'Basic realm="hostile"')
        self.send_header('Content-Length', '0')
        self.end_headers()
        return True

    def multistatus(self, text, length=True):
        data = ('<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" '
                'xmlns:c="urn:ietf:params:xml:ns:carddav">' + text + '</d:multistatus>').encode()
        self.send_response(207)
        self.send_header('Content-Type', 'application/xml; charset=utf-8')
        if length:
            self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_PROPFIND(self):
        self.note()
        self.body()
        if self.challenge():
            return
        if self.headers.get('Depth') == '0':
            self.multistatus(
                '<d:response><d:href>%s</d:href><d:propstat><d:prop><d:resourcetype>'
                '<d:collection/><c:addressbook/></d:resourcetype><d:displayname>Book'
                '</d:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>'
                '</d:response>' % BOOK)
            return
        if mode == 'bigdata':
            # A listing without end: no length, only more and more responses.
            self.send_response(207)
            self.send_header('Content-Type', 'application/xml; charset=utf-8')
            self.end_headers()
            self.wfile.write(b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:">')
            chunk = b''.join(b'<d:response><d:href>/book/c%d.vcf</d:href><d:propstat><d:prop>'
                             b'<d:getetag>"1"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK'
                             b'</d:status></d:propstat></d:response>' % i for i in range(4000))
            try:
                for _ in range(400):  # about 90 MiB
                    self.wfile.write(chunk)
                self.wfile.write(b'</d:multistatus>')
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        text = ('<d:response><d:href>%s</d:href><d:propstat><d:prop><d:resourcetype>'
                '<d:collection/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status>'
                '</d:propstat></d:response>' % BOOK)
        for href in cards():
            text += ('<d:response><d:href>%s</d:href><d:propstat><d:prop><d:getetag>"1"'
                     '</d:getetag><d:resourcetype/></d:prop><d:status>HTTP/1.1 200 OK'
                     '</d:status></d:propstat></d:response>' % escape(href))
        self.multistatus(text)

    def do_REPORT(self):
        self.note()
        self.body()
        if self.challenge():
            return
        if mode == 'damaged':
            data = b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"><d:response><d:href>'
            self.send_response(207)
            self.send_header('Content-Type', 'application/xml; charset=utf-8')
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        # Every card, whatever was asked for: a server that lies answers what it likes.
        text = ''
        for href, data in cards().items():
            text += ('<d:response><d:href>%s</d:href><d:propstat><d:prop><d:getetag>"1"'
                     '</d:getetag><c:address-data>%s</c:address-data></d:prop>'
                     '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>'
                     % (escape(href), escape(data)))
        self.multistatus(text)

    def do_GET(self):
        self.note()
        if self.challenge():
            return
        data = cards().get(self.path)
        if data is None or (mode == 'gone' and self.path == BOOK + 'gone.vcf'):
            self.send_response(404)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        data = data.encode()
        self.send_response(200)
        self.send_header('ETag', '"%d"' % versions.get(self.path, 1))
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_PUT(self):
        self.note()
        self.body()
        if self.challenge():
            return
        if mode == 'gone' and self.path != BOOK + 'plain.vcf':
            # Deleted, or changed once more by another client just before this write.
            versions[self.path] = versions.get(self.path, 1) + 1
            self.send_response(412)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.send_response(204)
        self.send_header('ETag', '"2"')
        self.send_header('Content-Length', '0')
        self.end_headers()

    do_DELETE = do_PUT


http.server.ThreadingHTTPServer((bind, port), Handler).serve_forever()
