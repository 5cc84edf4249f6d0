/*
 * Holds the constants of the pixel formats and creates the descriptor object for a given one. Two
 * arrays, both indexed by the format's ordinal, run in parallel: a row of layout and GL values,
 * and a factory function for the descriptor class. A new format therefore needs its row and its
 * factory at the same position, in step with the enumeration and kBitmapFormatCount. Grey rows
 * give r, g and b the same bits at shift 0, depth rows do so for all four channels, and compressed
 * rows leave every precision at 0, so they have no channel masks to search by.
 */
#include "gl/format_descriptor_table.h"

#include <GL/glext.h>

#include <array>

namespace tsq {

namespace {

// Bits per pixel, precision r,g,b,a, shift r,g,b,a, GL format, internal format, data type,
// partner with alpha, partner without alpha.
constexpr std::array<TglFormatRow, kBitmapFormatCount> kFormatRows = {{
    /*  0 */ {0, {0,0,0,0}, {0,0,0,0}, 0, 0, 0, tfEmpty, tfEmpty},
    /*  1 */ {8, {0,0,0,8}, {0,0,0,0}, GL_ALPHA, GL_ALPHA4, GL_UNSIGNED_BYTE, tfAlpha4ub1, tfEmpty},
    /*  2 */ {8, {0,0,0,8}, {0,0,0,0}, GL_ALPHA, GL_ALPHA8, GL_UNSIGNED_BYTE, tfAlpha8ub1, tfEmpty},
    /*  3 */ {16, {0,0,0,16}, {0,0,0,0}, GL_ALPHA, GL_ALPHA16, GL_UNSIGNED_SHORT, tfAlpha16us1, tfEmpty},
    /*  4 */ {8, {8,8,8,0}, {0,0,0,0}, GL_LUMINANCE, GL_LUMINANCE4, GL_UNSIGNED_BYTE, tfLuminance4Alpha4ub2, tfLuminance4ub1},
    /*  5 */ {8, {8,8,8,0}, {0,0,0,0}, GL_LUMINANCE, GL_LUMINANCE8, GL_UNSIGNED_BYTE, tfLuminance8Alpha8ub2, tfLuminance8ub1},
    /*  6 */ {16, {16,16,16,0}, {0,0,0,0}, GL_LUMINANCE, GL_LUMINANCE16, GL_UNSIGNED_SHORT, tfLuminance16Alpha16us2, tfLuminance16us1},
    /*  7 */ {16, {8,8,8,8}, {0,0,0,8}, GL_LUMINANCE_ALPHA, GL_LUMINANCE4_ALPHA4, GL_UNSIGNED_BYTE, tfLuminance4Alpha4ub2, tfLuminance4ub1},
    /*  8 */ {16, {8,8,8,8}, {0,0,0,8}, GL_LUMINANCE_ALPHA, GL_LUMINANCE6_ALPHA2, GL_UNSIGNED_BYTE, tfLuminance6Alpha2ub2, tfLuminance8ub1},
    /*  9 */ {16, {8,8,8,8}, {0,0,0,8}, GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8, GL_UNSIGNED_BYTE, tfLuminance8Alpha8ub2, tfLuminance8ub1},
    /* 10 */ {32, {16,16,16,16}, {0,0,0,16}, GL_LUMINANCE_ALPHA, GL_LUMINANCE12_ALPHA4, GL_UNSIGNED_SHORT, tfLuminance12Alpha4us2, tfLuminance16us1},
    /* 11 */ {32, {16,16,16,16}, {0,0,0,16}, GL_LUMINANCE_ALPHA, GL_LUMINANCE16_ALPHA16, GL_UNSIGNED_SHORT, tfLuminance16Alpha16us2, tfLuminance16us1},
    /* 12 */ {8, {3,3,2,0}, {5,2,0,0}, GL_RGB, GL_R3_G3_B2, GL_UNSIGNED_BYTE_3_3_2, tfRGBA4us1, tfR3G3B2ub1},
    /* 13 */ {16, {4,4,4,0}, {12,8,4,0}, GL_RGBA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4, tfRGBA4us1, tfRGBX4us1},
    /* 14 */ {16, {4,4,4,0}, {8,4,0,0}, GL_BGRA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4_REV, tfARGB4us1, tfXRGB4us1},
    /* 15 */ {16, {5,6,5,0}, {11,5,0,0}, GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5, tfRGB5A1us1, tfR5G6B5us1},
    /* 16 */ {16, {5,5,5,0}, {11,6,1,0}, GL_RGBA, GL_RGB5, GL_UNSIGNED_SHORT_5_5_5_1, tfRGB5A1us1, tfRGB5X1us1},
    /* 17 */ {16, {5,5,5,0}, {10,5,0,0}, GL_BGRA, GL_RGB5, GL_UNSIGNED_SHORT_1_5_5_5_REV, tfA1RGB5us1, tfX1RGB5us1},
    /* 18 */ {24, {8,8,8,0}, {0,8,16,0}, GL_RGB, GL_RGB8, GL_UNSIGNED_BYTE, tfRGBA8ub4, tfRGB8ub3},
    /* 19 */ {32, {8,8,8,0}, {24,16,8,0}, GL_RGBA, GL_RGB8, GL_UNSIGNED_INT_8_8_8_8, tfRGBA8ui1, tfRGBX8ui1},
    /* 20 */ {32, {8,8,8,0}, {16,8,0,0}, GL_BGRA, GL_RGB8, GL_UNSIGNED_INT_8_8_8_8_REV, tfARGB8ui1, tfXRGB8ui1},
    /* 21 */ {32, {10,10,10,0}, {22,12,2,0}, GL_RGBA, GL_RGB10, GL_UNSIGNED_INT_10_10_10_2, tfRGB10A2ui1, tfRGB10X2ui1},
    /* 22 */ {32, {10,10,10,0}, {20,10,0,0}, GL_BGRA, GL_RGB10, GL_UNSIGNED_INT_2_10_10_10_REV, tfA2RGB10ui1, tfX2RGB10ui1},
    /* 23 */ {48, {16,16,16,0}, {0,16,32,0}, GL_RGB, GL_RGB16, GL_UNSIGNED_SHORT, tfRGBA16us4, tfRGB16us3},
    /* 24 */ {16, {4,4,4,4}, {12,8,4,0}, GL_RGBA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4, tfRGBA4us1, tfRGBX4us1},
    /* 25 */ {16, {4,4,4,4}, {8,4,0,12}, GL_BGRA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4_REV, tfARGB4us1, tfXRGB4us1},
    /* 26 */ {16, {5,5,5,1}, {11,6,1,0}, GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_SHORT_5_5_5_1, tfRGB5A1us1, tfRGB5X1us1},
    /* 27 */ {16, {5,5,5,1}, {10,5,0,15}, GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV, tfA1RGB5us1, tfX1RGB5us1},
    /* 28 */ {32, {8,8,8,8}, {0,8,16,24}, GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE, tfRGBA8ub4, tfRGB8ub3},
    /* 29 */ {32, {8,8,8,8}, {24,16,8,0}, GL_RGBA, GL_RGBA8, GL_UNSIGNED_INT_8_8_8_8, tfRGBA8ui1, tfRGBX8ui1},
    /* 30 */ {32, {8,8,8,8}, {16,8,0,24}, GL_BGRA, GL_RGBA8, GL_UNSIGNED_INT_8_8_8_8_REV, tfARGB8ui1, tfXRGB8ui1},
    /* 31 */ {32, {10,10,10,2}, {22,12,2,0}, GL_RGBA, GL_RGB10_A2, GL_UNSIGNED_INT_10_10_10_2, tfRGB10A2ui1, tfRGB10X2ui1},
    /* 32 */ {32, {10,10,10,2}, {20,10,0,30}, GL_BGRA, GL_RGB10_A2, GL_UNSIGNED_INT_2_10_10_10_REV, tfA2RGB10ui1, tfX2RGB10ui1},
    /* 33 */ {64, {16,16,16,16}, {0,16,32,48}, GL_RGBA, GL_RGBA16, GL_UNSIGNED_SHORT, tfRGBA16us4, tfRGB16us3},
    /* 34 */ {16, {4,4,4,0}, {4,8,12,0}, GL_BGRA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4, tfBGRA4us1, tfBGRX4us1},
    /* 35 */ {16, {4,4,4,0}, {0,4,8,0}, GL_RGBA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4_REV, tfABGR4us1, tfXBGR4us1},
    /* 36 */ {16, {5,6,5,0}, {0,5,11,0}, GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5_REV, tfBGR5A1us1, tfB5G6R5us1},
    /* 37 */ {16, {5,5,5,0}, {1,6,11,0}, GL_BGRA, GL_RGB5, GL_UNSIGNED_SHORT_5_5_5_1, tfBGR5A1us1, tfBGR5X1us1},
    /* 38 */ {16, {5,5,5,0}, {0,5,10,0}, GL_RGBA, GL_RGB5, GL_UNSIGNED_SHORT_1_5_5_5_REV, tfA1BGR5us1, tfX1BGR5us1},
    /* 39 */ {24, {8,8,8,0}, {16,8,0,0}, GL_BGR, GL_RGB8, GL_UNSIGNED_BYTE, tfBGRA8ub4, tfBGR8ub3},
    /* 40 */ {32, {8,8,8,0}, {8,16,24,0}, GL_BGRA, GL_RGB8, GL_UNSIGNED_INT_8_8_8_8, tfBGRA8ui1, tfBGRX8ui1},
    /* 41 */ {32, {8,8,8,0}, {0,8,16,0}, GL_RGBA, GL_RGB8, GL_UNSIGNED_INT_8_8_8_8_REV, tfABGR8ui1, tfXBGR8ui1},
    /* 42 */ {32, {10,10,10,0}, {2,12,22,0}, GL_BGRA, GL_RGB10, GL_UNSIGNED_INT_10_10_10_2, tfBGR10A2ui1, tfBGR10X2ui1},
    /* 43 */ {32, {10,10,10,0}, {0,10,20,0}, GL_RGBA, GL_RGB10, GL_UNSIGNED_INT_2_10_10_10_REV, tfA2BGR10ui1, tfX2BGR10ui1},
    /* 44 */ {48, {16,16,16,0}, {32,16,0,0}, GL_BGR, GL_RGB16, GL_UNSIGNED_SHORT, tfBGRA16us4, tfBGR16us3},
    /* 45 */ {16, {4,4,4,4}, {4,8,12,0}, GL_BGRA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4, tfBGRA4us1, tfBGRX4us1},
    /* 46 */ {16, {4,4,4,4}, {0,4,8,12}, GL_RGBA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4_REV, tfABGR4us1, tfXBGR4us1},
    /* 47 */ {16, {5,5,5,1}, {1,6,11,0}, GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_5_5_5_1, tfBGR5A1us1, tfBGR5X1us1},
    /* 48 */ {16, {5,5,5,1}, {0,5,10,15}, GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV, tfA1BGR5us1, tfX1BGR5us1},
    /* 49 */ {32, {8,8,8,8}, {16,8,0,24}, GL_BGRA, GL_RGBA8, GL_UNSIGNED_BYTE, tfBGRA8ub4, tfBGR8ub3},
    /* 50 */ {32, {8,8,8,8}, {8,16,24,0}, GL_BGRA, GL_RGBA8, GL_UNSIGNED_INT_8_8_8_8, tfBGRA8ui1, tfBGRX8ui1},
    /* 51 */ {32, {8,8,8,8}, {0,8,16,24}, GL_RGBA, GL_RGBA8, GL_UNSIGNED_INT_8_8_8_8_REV, tfABGR8ui1, tfXBGR8ui1},
    /* 52 */ {32, {10,10,10,2}, {2,12,22,0}, GL_BGRA, GL_RGB10_A2, GL_UNSIGNED_INT_10_10_10_2, tfBGR10A2ui1, tfBGR10X2ui1},
    /* 53 */ {32, {10,10,10,2}, {0,10,20,30}, GL_RGBA, GL_RGB10_A2, GL_UNSIGNED_INT_2_10_10_10_REV, tfA2BGR10ui1, tfX2BGR10ui1},
    /* 54 */ {64, {16,16,16,16}, {32,16,0,48}, GL_BGRA, GL_RGBA16, GL_UNSIGNED_SHORT, tfBGRA16us4, tfBGR16us3},
    /* 55 */ {16, {16,16,16,16}, {0,0,0,0}, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, tfEmpty, tfDepth16us1},
    /* 56 */ {32, {32,32,32,32}, {0,0,0,0}, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT, tfEmpty, tfDepth24ui1},
    /* 57 */ {32, {32,32,32,32}, {0,0,0,0}, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32, GL_UNSIGNED_INT, tfEmpty, tfDepth32ui1},
    /* 58 */ {4, {0,0,0,0}, {0,0,0,0}, GL_COMPRESSED_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE, tfS3tcDtx1RGBA, tfEmpty},
    /* 59 */ {8, {0,0,0,0}, {0,0,0,0}, GL_COMPRESSED_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_UNSIGNED_BYTE, tfS3tcDtx3RGBA, tfEmpty},
    /* 60 */ {8, {0,0,0,0}, {0,0,0,0}, GL_COMPRESSED_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_UNSIGNED_BYTE, tfS3tcDtx5RGBA, tfEmpty},
}};

// Gives the factories of all descriptor classes one signature, so that they fit in one array.
// Create returns a unique_ptr to T, a different type for each class; the return converts it to a
// pointer to the base, which takes over ownership and later deletes through the virtual
// destructor. T has to derive from TFormatDescriptor, have a default constructor and implement Map
// and Unmap, or the array does not compile. The address of such a function is a constant, which
// lets kFactories be constexpr while no descriptor is built until a factory is called.
template <typename T>
std::unique_ptr<TFormatDescriptor> Make() {
  // Create runs SetValues and then CalcValues, which reads what the first put in. A class that
  // puts in the values of row 15, precision 5,6,5,0 and shift 11,5,0,0 at 16 bits, ends up with
  // ranges 31, 63, 31 and 0, masks 0xF800, 0x07E0, 0x001F and 0, three channels and 2 bytes per
  // pixel.
  return TFormatDescriptor::Create<T>();
}

using TFactory = std::unique_ptr<TFormatDescriptor> (*)();

// The per-format classes indexed by format.
constexpr std::array<TFactory, kBitmapFormatCount> kFactories = {
    Make<TfdEmpty>,
    Make<TfdAlpha4ub1>, Make<TfdAlpha8ub1>, Make<TfdAlpha16us1>,
    Make<TfdLuminance4ub1>, Make<TfdLuminance8ub1>, Make<TfdLuminance16us1>,
    Make<TfdLuminance4Alpha4ub2>, Make<TfdLuminance6Alpha2ub2>, Make<TfdLuminance8Alpha8ub2>,
    Make<TfdLuminance12Alpha4us2>, Make<TfdLuminance16Alpha16us2>,
    Make<TfdR3G3B2ub1>, Make<TfdRGBX4us1>, Make<TfdXRGB4us1>, Make<TfdR5G6B5us1>, Make<TfdRGB5X1us1>,
    Make<TfdX1RGB5us1>, Make<TfdRGB8ub3>, Make<TfdRGBX8ui1>, Make<TfdXRGB8ui1>, Make<TfdRGB10X2ui1>,
    Make<TfdX2RGB10ui1>, Make<TfdRGB16us3>,
    Make<TfdRGBA4us1>, Make<TfdARGB4us1>, Make<TfdRGB5A1us1>, Make<TfdA1RGB5us1>, Make<TfdRGBA8ub4>,
    Make<TfdRGBA8ui1>, Make<TfdARGB8ui1>, Make<TfdRGB10A2ui1>, Make<TfdA2RGB10ui1>, Make<TfdRGBA16us4>,
    Make<TfdBGRX4us1>, Make<TfdXBGR4us1>, Make<TfdB5G6R5us1>, Make<TfdBGR5X1us1>, Make<TfdX1BGR5us1>,
    Make<TfdBGR8ub3>, Make<TfdBGRX8ui1>, Make<TfdXBGR8ui1>, Make<TfdBGR10X2ui1>, Make<TfdX2BGR10ui1>,
    Make<TfdBGR16us3>,
    Make<TfdBGRA4us1>, Make<TfdABGR4us1>, Make<TfdBGR5A1us1>, Make<TfdA1BGR5us1>, Make<TfdBGRA8ub4>,
    Make<TfdBGRA8ui1>, Make<TfdABGR8ui1>, Make<TfdBGR10A2ui1>, Make<TfdA2BGR10ui1>, Make<TfdBGRA16us4>,
    Make<TfdDepth16us1>, Make<TfdDepth24ui1>, Make<TfdDepth32ui1>,
    Make<TfdS3tcDtx1RGBA>, Make<TfdS3tcDtx3RGBA>, Make<TfdS3tcDtx5RGBA>,
};

}  // namespace

// The reference points into a constant array, so it stays valid for the whole run and needs no
// lock. Bits per pixel need not be the sum of the precisions: row 20 has three 8-bit channels in
// 32 bits, its top byte unused, and row 5 has three in 8 bits, as they share one byte. The partner
// columns name the format to switch to when alpha is gained or lost: row 20 gives tfARGB8ui1,
// while the alpha-only row 1 has tfEmpty as its partner without alpha.
const TglFormatRow& FormatRow(TglBitmapFormat format) {
  // A value past the last format gets row 0, with zero sizes and GL values, instead of reading
  // beyond the array.
  return kFormatRows[format < kBitmapFormatCount ? format : tfEmpty];
}

// Makes a new object on each call and hands it to the caller, so two calls with the same format
// give two separate descriptors. Sharing is left to the registry, whose Get calls this for a slot
// still empty, under its lock, and keeps the result. Code that only needs to read a format should
// go through TFormatDescriptor::Get, which returns that shared one.
std::unique_ptr<TFormatDescriptor> CreateFormatDescriptor(TglBitmapFormat format) {
  // The same bound as in FormatRow, so that both answer an unknown ordinal with the empty format.
  // The ordinal picks the function and the last parentheses run it: 18 runs Make<TfdRGB8ub3>, and
  // the object comes back with its derived values already calculated.
  return kFactories[format < kBitmapFormatCount ? format : tfEmpty]();
}

}  // namespace tsq
