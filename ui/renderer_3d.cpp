/*
 * Draws a 3D item's mesh in perspective and turns mouse input into new model matrices for that
 * item. The constructor reads the meshes, and Render hands them to the item as plain pointers.
 * Move, Rotate and Zoom each take the item's current matrix, store a changed one and end in
 * ViewChanged, which tells both the item and the window. The view is not kept here, so switching
 * items needs no saving or restoring.
 */
#include "ui/renderer_3d.h"

#include <cmath>
#include <exception>

#include "foundation/logger.h"
#include "foundation/vfs_manager.h"
#include "gl/gl_loader.h"
#include "gl/mesh_data_reader.h"
#include "gl/static_mesh.h"
#include "kit/control.h"

namespace tsq {

const std::array<const char*, kMeshTypeCount> MeshFiles = {
    "data/meshs/plane.msh", "data/meshs/cube.msh", "data/meshs/cylinder.msh", "data/meshs/sphere.msh", nullptr};

namespace {

constexpr double kFieldOfView = 45;
constexpr double kNear = 0.001;
constexpr double kFar = 1000;
constexpr float kMoveUnitsPerPixel = 0.01f;
constexpr float kMoveZoomExponent = 0.2f;
constexpr float kDragZoomPixels = 100;
constexpr float kWheelZoomUnits = 1000;

// The translation column, which turning and zooming leave where it was.
TGLVectorf4 Translation(const TGLMatrixf4& m) { return m.Column(3); }

// Face culling and depth test only for the 3D view's own drawing, also when it raises.
class TDepthAndCulling {
public:
  // The destructor undoes both switches on every way out of the scope, so the 2D quad is drawn
  // without culling or depth test.
  TDepthAndCulling() {
    gl::glEnable(GL_CULL_FACE);
    gl::glEnable(GL_DEPTH_TEST);
  }
  ~TDepthAndCulling() {
    gl::glDisable(GL_DEPTH_TEST);
    gl::glDisable(GL_CULL_FACE);
  }
  TDepthAndCulling(const TDepthAndCulling&) = delete;
  TDepthAndCulling& operator=(const TDepthAndCulling&) = delete;
};

}  // namespace

TRenderer3D::TRenderer3D(TControl* panel) : TRenderer(panel) {
  LoadMeshes();
  // Every item keeps the view it has.
  SetInvalid(false);
}

TRenderer3D::~TRenderer3D() = default;

void TRenderer3D::LoadMeshes() {
  for (int32_t type = 0; type < kMeshTypeCount; ++type) {
    const char* file = MeshFiles[static_cast<size_t>(type)];
    IStreamHandlePtr handle;
    if (!file || !VfsManager().ReadFile(file, handle)) continue;
    auto mesh = std::make_unique<TresStaticMesh>();
    mesh->SetFreeDataAfterGenMesh(true);
    TresMeshDataReader(mesh.get()).LoadFromStream(handle->GetStream());
    mesh->GenMesh();
    // The plain pointer is taken before the move below empties mesh; meshes_ keeps the object
    // alive for it.
    meshPointers_[static_cast<size_t>(type)] = mesh.get();
    meshes_[static_cast<size_t>(type)] = std::move(mesh);
  }
}

void TRenderer3D::SetItem(TItem3D* item) {
  item_ = item;
  Changed();
}

void TRenderer3D::UpdateView() {
  // Marks the view valid even without an item, so an invalidation drawn while none is shown does
  // not reset the item shown next.
  TRenderer::UpdateView();
  if (!item_) return;
  item_->ResetPosition();
  ViewChanged();
}

void TRenderer3D::ViewChanged() {
  if (item_) item_->NotifySceneChanged();
  Changed();
}

void TRenderer3D::MouseMove(TPoint, TPoint delta, TMouseButtons buttons) {
  const bool left = buttons.Contains(TMouseButton::mbLeft);
  const bool right = buttons.Contains(TMouseButton::mbRight);
  const float dx = static_cast<float>(delta.X), dy = static_cast<float>(delta.Y);
  if (left && right)
    Zoom(dy / kDragZoomPixels);
  else if (left)
    Move(dx, dy);
  else if (right)
    Rotate(dx, dy);
}

void TRenderer3D::MouseWheel(float delta) {
  if (item_) Zoom(-delta / kWheelZoomUnits);
}

void TRenderer3D::Move(float x, float y) {
  if (!item_) return;
  const TGLMatrixf4& model = item_->ModelMatrix();
  // Turning keeps a column's length and zooming is uniform, so the length of column 0 is the zoom.
  // A 10 pixel drag moves 0.1 units at scale 1, and 0.2 at scale 32, since 32 to the power 0.2 is
  // 2.
  const float scale = VectorLength3f(Vector3fFrom4f(model.Column(0)));
  const float speed = kMoveUnitsPerPixel * std::pow(scale, kMoveZoomExponent);
  // Panel y grows downwards and view y upwards, hence the sign.
  const TGLVectorf3 step = VectorMult3f(Vector3f(x, -y, 0), speed);
  item_->SetModelMatrix(MatrixMultOp(MatrixTranslate(step), model));
  ViewChanged();
}

void TRenderer3D::Rotate(float x, float y) {
  if (!item_) return;
  const TGLVectorf3 axis = Vector3f(y, x, 0);
  const float angle = VectorLength3f(axis);
  // A zero move has no axis to normalize. A move of 3 by 4 pixels gives the axis (4, 3, 0) and 5
  // degrees.
  if (angle == 0) return;
  const TGLMatrixf4& model = item_->ModelMatrix();
  TGLMatrixf4 turned = MatrixMultOp(MatrixRotate(VectorNormalize3f(axis), angle), model);
  // The rotation also swings the translation around the eye; putting the old column back keeps the
  // object in place.
  turned.SetColumn(3, Translation(model));
  item_->SetModelMatrix(turned);
  ViewChanged();
}

// A uniform scale about the eye would leave a perspective picture unchanged, so the object is
// scaled about its own place, as it is turned.
void TRenderer3D::Zoom(float factor) {
  if (!item_) return;
  const TGLMatrixf4& model = item_->ModelMatrix();
  // A single move of 50 pixels down with both buttons gives factor 0.5 and halves the object.
  TGLMatrixf4 scaled = MatrixMultOp(MatrixScaleUniform(1 - factor), model);
  scaled.SetColumn(3, Translation(model));
  item_->SetModelMatrix(scaled);
  ViewChanged();
}

void TRenderer3D::Render() {
  TRenderer::Render();
  if (!item_) return;
  const float w = static_cast<float>(Panel()->ClientWidth()), h = static_cast<float>(Panel()->ClientHeight());
  gl::glMatrixMode(GL_PROJECTION);
  gl::glLoadIdentity();
  // Half the height of the near plane, from half the field of view. A panel of 800 by 400 gets a
  // right edge twice the top; one of height 0 uses the ratio 1 instead of dividing by zero.
  const double top = kNear * std::tan(kFieldOfView / 2 * M_PI / 180);
  const double right = top * (h > 0 ? w / h : 1);
  gl::glFrustum(-right, right, -top, top, kNear, kFar);
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glLoadIdentity();
  try {
    // Declared inside the try block, so the GL state is already restored when the handler logs.
    TDepthAndCulling scope;
    DrawItem();
    lastFailure_.clear();
  } catch (const std::exception& e) {
    // Drawing goes on at every idle pass: a lasting fault would fill the log and the screen.
    if (lastFailure_ != e.what()) {
      lastFailure_ = e.what();
      Logger().ErrorException(this, "unable to draw the 3D preview", &e);
    }
  }
}

void TRenderer3D::DrawItem() { item_->Render(meshPointers_); }

}  // namespace tsq
