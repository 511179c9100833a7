#include "Engine/Render/FrameRenderer.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Support/OffscreenFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pelto {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 96;
// A grid 17 vertices wide: 32 triangles a row of quads, so 16 rows of quads fill one run of 512.
constexpr int kColumns = 17;
constexpr int kRows = 80;

// Where vertex (row, column) of the grid lies.
using Place = std::function<Vector3(int row, int column)>;

std::vector<Vector3> GridVertices(const Place& place, int firstRow = 0, int endRow = kRows) {
    std::vector<Vector3> v;
    for (int i = firstRow; i < endRow; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            v.push_back(place(i, j));
        }
    }
    return v;
}

// Rows of quads in order, each wound clockwise as seen from a camera looking along +z.
std::shared_ptr<Mesh> Grid(const Place& place) {
    auto mesh = std::make_shared<Mesh>("grid");
    mesh->SetVertices(GridVertices(place));
    std::vector<int> triangles;
    for (int i = 0; i + 1 < kRows; ++i) {
        for (int j = 0; j + 1 < kColumns; ++j) {
            const int a = i * kColumns + j;
            triangles.insert(triangles.end(),
                             {a, a + kColumns, a + 1, a + 1, a + kColumns, a + kColumns + 1});
        }
    }
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// A small square of the picture (rows stacked a little apart), shifted by (x, y).
Vector3 Square(int row, int column, float x, float y) {
    return {x + 0.05f * static_cast<float>(column), y + 0.05f * static_cast<float>(row % 17), 0};
}

class FrameRendererLargeMeshTest : public test::OffscreenFixture {
protected:
    void SetUp() override { OpenOffscreen(kWidth, kHeight); }

    void Reboot() {
        renderer->Detach();
        Boot(E().options());
        renderer->Attach(E());
    }

    void MakeScene(std::shared_ptr<Mesh> mesh) {
        SceneObject& c = SceneObject::Create("Camera");
        c.transform().SetPosition({0, 0, -5});
        c.AddComponent<Camera>().backgroundColor = Color::Black();
        SceneObject::Create("Sun").AddComponent<Light>();
        SceneObject& o = SceneObject::Create("Grid");
        o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
        auto material = std::make_shared<Material>(ShaderKind::Lit);
        material->SetColorValue(Color::Red());
        o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }

    static Color Middle(const Texture2D& t) { return t.GetPixel(t.width() / 2, t.height() / 2); }
};

TEST_F(FrameRendererLargeMeshTest, OnlyTheRunsOfTrianglesInViewAreDrawnNeighboursInOneCall) {
    // Runs of 16 quad rows: rows 16 to 48 far to the right take the second and third runs out of view.
    struct Case {
        const char* what;
        int outFirst, outEnd; // vertex rows placed out of view
        int calls;
    } cases[] = {
        {"all in view", 0, 0, 1},
        {"the middle runs out of view", 16, 49, 2},
        {"the first runs out of view", 0, 33, 1},
        {"only the last run in view", 0, 65, 1},
    };
    for (const Case& c : cases) {
        Reboot();
        MakeScene(Grid([&](int row, int column) {
            const bool out = row >= c.outFirst && row < c.outEnd;
            return Square(row, column, out ? 100.0f : -1.0f, -1.0f);
        }));
        Step();
        EXPECT_EQ(renderer->LastFrame().drawCalls, c.calls) << c.what;
    }
}

TEST_F(FrameRendererLargeMeshTest, RowsEditedIntoViewShowAndThePictureIsAsIfTheMeshWereSentWhole) {
    // Rows from 17 on stand far above the view; the first rows make a square at the top left, so the
    // mesh as a whole is in view while the middle of the picture shows nothing.
    const Place start = [](int row, int column) {
        return row < 17 ? Square(row, column, -1.6f, 1.2f) : Vector3(0, 100, 0);
    };
    // Rows 40 to 57 (the third run and the first row of the fourth) brought to the middle.
    const Place edited = [&](int row, int column) {
        return row >= 40 && row < 57 ? Square(row, column, -0.4f, -0.4f) : start(row, column);
    };
    auto mesh = Grid(start);
    MakeScene(mesh);
    const auto before = Shot();
    EXPECT_LT(Middle(*before).r, 0.1f) << "nothing in the middle yet";

    const std::vector<Vector3> rows = GridVertices(edited, 40, 57);
    mesh->SetVertices(40 * kColumns, std::span<const Vector3>(rows));
    const auto after = Shot();
    EXPECT_GT(Middle(*after).r, 0.3f) << "the edited rows show where they went";
    EXPECT_EQ(renderer->LastFrame().meshUploads, 1);
    // Their positions and normals, nothing else.
    EXPECT_EQ(renderer->LastFrame().meshUploadBytes, rows.size() * 2 * sizeof(Vector3));

    // The same vertices given to a fresh mesh draw the same picture, to the pixel.
    Reboot();
    auto whole = Grid(edited);
    whole->SetNormals(mesh->normals());
    MakeScene(whole);
    const auto fresh = Shot();
    EXPECT_EQ(renderer->LastFrame().meshUploadBytes,
              static_cast<size_t>(whole->vertexCount()) * 2 * sizeof(Vector3) +
                  whole->triangles().size() * sizeof(int));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color a = after->GetPixel(x, y), b = fresh->GetPixel(x, y);
            differing += a.r == b.r && a.g == b.g && a.b == b.b ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(FrameRendererLargeMeshTest, TrianglesCollapsedInPartLeaveThePictureAndOnlyTheirIndicesAreSent) {
    // Every row of quads draws the same square in the middle; collapsing all of them but the last
    // run's (rows 64 on) leaves only that run's square, stacked a little lower.
    const Place place = [](int row, int column) {
        return Square(row, column, -0.4f, row >= 64 ? -1.2f : -0.4f);
    };
    auto mesh = Grid(place);
    MakeScene(mesh);
    const auto before = Shot();
    EXPECT_GT(Middle(*before).r, 0.3f) << "the squares show";

    const size_t perRow = 6 * (kColumns - 1);
    std::vector<int> collapsed;
    for (size_t k = 0; k < 64 * perRow; k += 3) {
        const int a = mesh->triangles()[k];
        collapsed.insert(collapsed.end(), {a, a, a});
    }
    mesh->SetTriangles(0, collapsed);
    const auto after = Shot();
    EXPECT_LT(Middle(*after).r, 0.1f) << "the collapsed triangles draw nothing";
    EXPECT_EQ(renderer->LastFrame().meshUploads, 1);
    EXPECT_EQ(renderer->LastFrame().meshUploadBytes, collapsed.size() * sizeof(int));

    // The same triangles given to a fresh mesh draw the same picture, to the pixel.
    Reboot();
    auto whole = Grid(place);
    whole->SetTriangles(mesh->triangles());
    whole->SetNormals(mesh->normals());
    MakeScene(whole);
    const auto fresh = Shot();
    int differing = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color a = after->GetPixel(x, y), b = fresh->GetPixel(x, y);
            differing += a.r == b.r && a.g == b.g && a.b == b.b ? 0 : 1;
            lit += a.r > 0.3f ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 0) << "the last run still shows";
}

} // namespace
} // namespace pelto
