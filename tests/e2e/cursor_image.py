#!/usr/bin/env python3
"""Prints whether the X server shows the pointer: 'hidden' when every pixel of the cursor image
is fully transparent, else 'shown'; then the image's width and height.

X itself has no call that says a cursor is hidden: a program hides it by giving its window a
blank cursor. The XFixes extension hands out the image the server is drawing now, so that is
what is read, through libxcb as the Qt X11 plugin already needs it (no third-party modules)."""
import ctypes
import sys


class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class CursorImageReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("length", ctypes.c_uint32),
                ("x", ctypes.c_int16), ("y", ctypes.c_int16),
                ("width", ctypes.c_uint16), ("height", ctypes.c_uint16),
                ("xhot", ctypes.c_uint16), ("yhot", ctypes.c_uint16),
                ("cursor_serial", ctypes.c_uint32), ("pad1", ctypes.c_uint8 * 8)]


def main():
    xcb = ctypes.CDLL("libxcb.so.1")
    xfixes = ctypes.CDLL("libxcb-xfixes.so.0")
    libc = ctypes.CDLL(None)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    xfixes.xcb_xfixes_query_version.restype = Cookie
    xfixes.xcb_xfixes_query_version.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32]
    xfixes.xcb_xfixes_query_version_reply.restype = ctypes.c_void_p
    xfixes.xcb_xfixes_query_version_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
    xfixes.xcb_xfixes_get_cursor_image.restype = Cookie
    xfixes.xcb_xfixes_get_cursor_image.argtypes = [ctypes.c_void_p]
    xfixes.xcb_xfixes_get_cursor_image_reply.restype = ctypes.POINTER(CursorImageReply)
    xfixes.xcb_xfixes_get_cursor_image_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
    xfixes.xcb_xfixes_get_cursor_image_cursor_image.restype = ctypes.POINTER(ctypes.c_uint32)
    xfixes.xcb_xfixes_get_cursor_image_cursor_image.argtypes = [ctypes.POINTER(CursorImageReply)]
    libc.free.argtypes = [ctypes.c_void_p]

    connection = xcb.xcb_connect(None, None)
    if not connection or xcb.xcb_connection_has_error(connection):
        sys.exit("cursor_image: cannot open the display")
    # The server answers XFixes requests only after the client has named its version.
    libc.free(xfixes.xcb_xfixes_query_version_reply(
        connection, xfixes.xcb_xfixes_query_version(connection, 4, 0), None))
    reply = xfixes.xcb_xfixes_get_cursor_image_reply(
        connection, xfixes.xcb_xfixes_get_cursor_image(connection), None)
    if not reply:
        sys.exit("cursor_image: the server gave no cursor image")
    width, height = reply.contents.width, reply.contents.height
    pixels = xfixes.xcb_xfixes_get_cursor_image_cursor_image(reply)
    visible = any(pixels[i] >> 24 for i in range(width * height))  # ARGB: alpha on top
    libc.free(reply)
    xcb.xcb_disconnect(connection)
    print("shown" if visible else "hidden", width, height)


if __name__ == "__main__":
    main()
