#include "backoffice/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace korva::desk {

namespace {

// libjpeg reports a fatal error through this hook: jump back instead of ending the program.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

void onMessage(j_common_ptr) {}


// Only plain locals live here: a jump back from libjpeg skips nothing that needs cleaning up.
bool decodeInto(const unsigned char* data, unsigned long size, QImage* out)
{
    jpeg_decompress_struct info{};
    ErrorJump err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    err.mgr.output_message = onMessage;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    if (data.isEmpty()) return {};
    QImage image;
    if (!decodeInto(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()), &image))
        return {};
    return image;
}

} // namespace korva::desk
