// The selection handler's drawing in the tool layer.
#include "host/view/selection_drawing.h"

#include <map>

#include "host/document/host_entity_set.h"
#include "host/document/nuvex_doc.h"
#include "host/view/gl_api.h"
#include "host/view/view_tool_state.h"
#include "ientity.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/point_list.h"
#include "platform/kernel/resource.h"

namespace {

using Picture = std::array<unsigned char, kGripMarkerSide * kGripMarkerSide * 4>;

// A hollow blue square at rest, a filled blue one while hovered, a filled
// red one while dragged.
Picture DrawnMarker(uint16_t bitmapId)
{
    // The picture starts all zero, so every pixel a hollow marker leaves out stays fully
    // transparent (alpha 0), and green stays 0 in every pixel.
    Picture picture{};
    // Only the dragged id gets red. Any other id, including one that is none of the three, gets
    // blue, and it is filled unless it is the resting id.
    const unsigned char red = bitmapId == kGripDraggedBitmap ? 220 : 0;
    const unsigned char blue = bitmapId == kGripDraggedBitmap ? 0 : 220;
    const bool filled = bitmapId != kGripBitmap;
    for (int y = 0; y < kGripMarkerSide; ++y) {
        for (int x = 0; x < kGripMarkerSide; ++x) {
            // With a side of 7 the edge is the outer ring of 24 pixels, so the resting marker
            // leaves the inner 5 by 5 transparent.
            const bool edge = x == 0 || y == 0 || x == kGripMarkerSide - 1 || y == kGripMarkerSide - 1;
            // Four bytes a pixel, rows of kGripMarkerSide pixels: for x 2, y 1 the pixel starts at
            // byte (7 + 2) * 4 = 36.
            unsigned char* p = &picture[static_cast<size_t>((y * kGripMarkerSide + x) * 4)];
            if (edge || filled) {
                p[0] = red;
                p[2] = blue;
                p[3] = 255;
            }
        }
    }
    return picture;
}

// The program's bitmap, cut or padded to the marker size.
bool LoadedMarker(uint16_t bitmapId, Picture& picture)
{
    // A missing resource, a failed decode or an image with no pixels returns false, and the caller
    // falls back to the drawn marker.
    const auto bytes = FindResourceBytes(nullptr, kResourceBitmap, bitmapId);
    const auto image = bytes ? DecodeBitmap(*bytes) : std::nullopt;
    if (!image || image->width < 1 || image->height < 1) {
        return false;
    }
    // Cleared first, so where the bitmap is smaller than the marker the rest stays transparent.
    picture.fill(0);
    // A larger bitmap is cut to its top-left 7 by 7 pixels. Source row y lands on picture row 6 -
    // y, so row 0 becomes the last row.
    for (int y = 0; y < kGripMarkerSide && y < image->height; ++y) {
        for (int x = 0; x < kGripMarkerSide && x < image->width; ++x) {
            // Decoded rows run top-down; the picture's bottom-up.
            const uint8_t* from = &image->bgra[(static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                                                 static_cast<size_t>(x)) * 4];
            unsigned char* to = &picture[static_cast<size_t>(((kGripMarkerSide - 1 - y) * kGripMarkerSide + x) * 4)];
            // The decoded BGRA is turned into RGBA by swapping the first and third bytes.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return true;
}

} // namespace

const Picture& GripMarkerPicture(uint16_t bitmapId)
{
    // Each id is loaded or drawn once and kept for the rest of the program. References stay valid,
    // because std::map never moves its elements when others are inserted.
    static std::map<uint16_t, Picture> pictures;
    auto it = pictures.find(bitmapId);
    if (it == pictures.end()) {
        Picture picture{};
        if (!LoadedMarker(bitmapId, picture)) {
            picture = DrawnMarker(bitmapId);
        }
        it = pictures.emplace(bitmapId, picture).first;
    }
    return it->second;
}

namespace {

void DrawMarker(GlApi& gl, const CVector3& p, const Picture& marker)
{
    // The marker is placed at the grip's model point, moved by the header's pixel offsets.
    gl.DrawPixelsAt(p.x.GetValue(), p.y.GetValue(), p.z.GetValue(), kGripMarkerOffsetX, kGripMarkerOffsetY,
                    kGripMarkerSide, kGripMarkerSide, marker.data());
}

// A resting marker at every grip point of every selected object.
void DrawRestingGrips(GlApi& gl, const std::vector<uintptr_t>& selection)
{
    // One resting picture is shared by every grip of every selected object.
    const Picture& marker = GripMarkerPicture(kGripBitmap);
    for (uintptr_t id : selection) {
        IUnknown* object = nullptr;
        ComPtr<IEntityBase> entity;
        // Records without an object, or whose object is not an entity, draw no grips and are
        // skipped.
        if (FAILED(reinterpret_cast<IEntityRecord*>(id)->GetObject(&object)) || object == nullptr ||
            FAILED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid())) || !entity) {
            continue;
        }
        ComPtr<CPointList> grips = ComPtr<CPointList>::Share(new CPointList());
        // Only S_OK counts, so any other success code also skips this object.
        if (entity->GetGripPoints(grips.Get()) != S_OK) {
            continue;
        }
        for (int32_t i = 0; i < grips->GetCount(); ++i) {
            DrawMarker(gl, grips->GetAt(i), marker);
        }
    }
}

} // namespace

void DrawSelection(CNuvexDoc& document, const ViewToolState& view, int phase)
{
    // Only phase 1 draws, and only at command level 0 with a GL interface; every other call
    // returns at once.
    if (phase != 1 || document.GetCurrentLevel() != 0 || view.gl == nullptr) {
        return;
    }
    CHostEntitySet& handler = document.SelectionHandler();
    // The selection is copied once, so the highlights and the resting grips use the same list.
    const std::vector<uintptr_t> selection = handler.GetSelection();
    GlApi& gl = *view.gl;
    // GL_LEQUAL lets the highlight draw over geometry already at the same depth. GL_LESS is set
    // back afterwards for the rest of the layer.
    gl.DepthFunc(GL_LEQUAL);
    for (uintptr_t id : selection) {
        auto* record = reinterpret_cast<IEntityRecord*>(id);
        // A temporary record wraps each selected record. It is released when `highlight` goes out
        // of scope at the end of each pass.
        ComPtr<CEntityRecord> highlight = ComPtr<CEntityRecord>::Share(new CEntityRecord(record, FALSE, TRUE));
        highlight->AddFlags(kSelectionDrawFlag);
        highlight->Draw(view.graphics);
    }
    gl.DepthFunc(GL_LESS);
    // Resting grips while no grip is dragged; then the hovered or dragged
    // grip's own marker over them.
    if (!handler.IsDraggingGrip()) {
        DrawRestingGrips(gl, selection);
    }
    // Drawn last so it sits on top of the resting markers. The dragged picture wins when both
    // dragging and hovering hold.
    if (handler.IsDraggingGrip() || handler.IsHoveringGrip()) {
        DrawMarker(gl, handler.GetGripPoint(),
                   GripMarkerPicture(handler.IsDraggingGrip() ? kGripDraggedBitmap : kGripHoveredBitmap));
    }
}
