#pragma once
// Small value types for GL math: vectors of two, three and four floats and a vector of two ints.
// The layouts are plain arrays of components so that they can be handed to GL and packed into
// vertex data as they are.
namespace tsq {

struct TGLVectorf2 {
  float x = 0, y = 0;
};

struct TGLVectorf3 {
  float x = 0, y = 0, z = 0;
};

struct TGLVectorf4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct TGLVectori2 {
  int x = 0, y = 0;
};

bool operator==(const TGLVectorf2& a, const TGLVectorf2& b);
bool operator==(const TGLVectorf3& a, const TGLVectorf3& b);
bool operator==(const TGLVectorf4& a, const TGLVectorf4& b);
bool operator==(const TGLVectori2& a, const TGLVectori2& b);

TGLVectorf4 Vector4f(float x, float y, float z, float w);
TGLVectorf4 Vector4fFrom3f(const TGLVectorf3& vector, float w);
TGLVectorf3 Vector3f(float x, float y, float z);
TGLVectorf3 Vector3fFrom4f(const TGLVectorf4& vector);

float VectorLength3f(const TGLVectorf3& vector);
// A vector of length 0 has no direction: it comes back unchanged.
TGLVectorf3 VectorNormalize3f(const TGLVectorf3& vector);
TGLVectorf3 VectorMult3f(const TGLVectorf3& vector, float factor);

}  // namespace tsq
