#!/usr/bin/env python3
"""A loopback file server for the update tests and the demo.

Serves FOLDER over HTTP and HTTPS on 127.0.0.1 (ports chosen by the system). The HTTPS
certificate is made at start (openssl) and written to FOLDER/../ca.pem for the client to trust.
Once both servers listen it writes "http_port https_port" to PORT_FILE; it runs until killed.
"""
import functools
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def make_certificate(folder):
    cert = os.path.join(folder, "ca.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-addext", "basicConstraints=critical,CA:TRUE"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    if len(sys.argv) != 3:
        print("usage: update_server.py FOLDER PORT_FILE", file=sys.stderr)
        return 2
    root, port_file = os.path.abspath(sys.argv[1]), sys.argv[2]
    cert, key = make_certificate(os.path.dirname(root))
    handler = functools.partial(QuietHandler, directory=root)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(port_file)))
    with os.fdopen(fd, "w") as out:
        out.write("%d %d\n" % (plain.server_address[1], secure.server_address[1]))
    os.replace(temporary, port_file)
    threading.Event().wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
