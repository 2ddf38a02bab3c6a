#!/usr/bin/env python3
# A local stand-in for the update host: serves the files of one folder over HTTPS on 127.0.0.1 with the
# test's own certificate, plus paths that misbehave on purpose. Prints its port, and ends by itself when
# its time is up.
#   /redirect/NAME      302 to NAME on the update host
#   /away/NAME          302 to another host
#   /longer/NAME        NAME with one byte more than the file
#   /cut/NAME           NAME's full Content-Length, but the connection ends after half the bytes
#   /unannounced/...    the same without a Content-Length, so only the bytes counted tell
import http.server
import os
import ssl
import sys
import threading

root, certificate, key, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *arguments):
        pass

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.end_headers()

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/redirect/"):
            return self.redirect("https://updates.brindlewick.com/" + path[len("/redirect/"):])
        if path.startswith("/away/"):
            return self.redirect("https://elsewhere.example/" + path[len("/away/"):])
        announced = not path.startswith("/unannounced/")
        if not announced:
            path = path[len("/unannounced"):]
        longer = path.startswith("/longer/")
        cut = path.startswith("/cut/")
        try:
            with open(os.path.join(root, os.path.basename(path)), "rb") as file:
                data = file.read()
        except OSError:
            self.send_response(404)
            self.end_headers()
            return
        if longer:
            data += b"x"
        self.send_response(200)
        if announced:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: len(data) // 2] if cut else data)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
threading.Timer(seconds, lambda: os._exit(0)).start()
server.serve_forever()
