#pragma once
// Mouse cursors of controls. crDefault leaves the cursor to the parent window (GTK's arrow).
typedef struct _GdkCursor GdkCursor;

namespace tsq {

enum class TCursor { crDefault, crArrow, crHandPoint, crDrag, crNoDrop, crSizeAll, crCross, crIBeam, crHourGlass };

// A new reference to the GDK cursor of the kind (nullptr for crDefault).
GdkCursor* NewGdkCursor(TCursor cursor);

}  // namespace tsq
