"""A small forwarding HTTP proxy on 127.0.0.1 for the tests of the app's proxy option.

Prints one line "PORT <n>" on stdout when ready, then serves until its standard input reaches
end of file. Takes GET and HEAD in absolute form ("GET http://host:port/path") and forwards
them, and CONNECT, whose bytes it passes both ways. Each request that it lets through is
appended as one line, "<method> <target>", to the file given by --record, before it is
forwarded. With --user and --password it asks for Basic credentials first, answering 407 to a
request without them or with others, and records nothing of it.
"""

import argparse
import base64
import http.client
import http.server
import select
import socket
import threading
import urllib.parse

from media_server import Server, exit_when_stdin_closes

HOP_BY_HOP = {"connection", "keep-alive", "proxy-authenticate", "proxy-authorization", "te",
              "trailers", "transfer-encoding", "upgrade", "proxy-connection"}
CHUNK = 64 * 1024
TIMEOUT_SECONDS = 60


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class names it so
        pass

    def allowed(self):
        expected = self.server.credentials
        if expected is None:
            return True
        given = self.headers.get("Proxy-Authorization", "")
        if given == "Basic " + expected:
            return True
        self.send_response(407)
        self.send_header("Proxy-Authenticate", 'Basic realm="tavrin test proxy"')
        self.send_header("Content-Length", "0")
        self.end_headers()
        return False

    def record(self):
        with self.server.record_lock, open(self.server.record, "a", encoding="utf-8") as out:
            out.write(f"{self.command} {self.path}\n")

    def do_CONNECT(self):
        if not self.allowed():
            return
        host, _, port = self.path.rpartition(":")
        try:
            upstream = socket.create_connection((host, int(port)), timeout=TIMEOUT_SECONDS)
        except (OSError, ValueError):
            self.send_error(502)
            return
        self.record()
        self.send_response(200, "Connection established")
        self.end_headers()
        self.close_connection = True
        sockets = [self.connection, upstream]
        try:
            while True:
                ready, _, _ = select.select(sockets, [], [], TIMEOUT_SECONDS)
                if not ready:
                    break
                for source in ready:
                    data = source.recv(CHUNK)
                    if not data:
                        return
                    (upstream if source is self.connection else self.connection).sendall(data)
        except OSError:
            pass
        finally:
            upstream.close()

    def forward(self, send_body):
        if not self.allowed():
            return
        target = urllib.parse.urlsplit(self.path)
        if target.scheme != "http" or not target.hostname:
            self.send_error(400, "absolute http address expected")
            return
        self.record()
        path = target.path or "/"
        if target.query:
            path += "?" + target.query
        headers = {name: value for name, value in self.headers.items()
                   if name.lower() not in HOP_BY_HOP}
        upstream = http.client.HTTPConnection(target.hostname, target.port or 80,
                                              timeout=TIMEOUT_SECONDS)
        try:
            upstream.request(self.command, path, headers=headers)
            answer = upstream.getresponse()
            self.send_response(answer.status, answer.reason)
            length = answer.getheader("Content-Length")
            for name, value in answer.getheaders():
                if name.lower() not in HOP_BY_HOP:
                    self.send_header(name, value)
            if length is None:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            if send_body:
                while data := answer.read(CHUNK):
                    self.wfile.write(data)
        except (OSError, http.client.HTTPException):
            self.close_connection = True
        finally:
            upstream.close()

    def do_GET(self):
        self.forward(send_body=True)

    def do_HEAD(self):
        self.forward(send_body=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--record", required=True, help="file that each request is appended to")
    parser.add_argument("--user")
    parser.add_argument("--password")
    arguments = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.record = arguments.record
    server.record_lock = threading.Lock()
    server.credentials = None
    if arguments.user is not None:
        pair = f"{arguments.user}:{arguments.password or ''}".encode()
        server.credentials = base64.b64encode(pair).decode()
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
