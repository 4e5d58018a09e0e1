/*
 * Compares the document's values with the camera's and writes differences back, without disturbing
 * the values the panel shows. A scoped guard copies every parameter's stored value before the
 * reads. The comparison takes the document's side from that copy, and the guard's destructor
 * stores all of them back once the reads have overwritten them.
 */
#include "camera_comparison.h"

#include "camera_unit.h"

#include <cstdint>

namespace {

// The stored values at its start are stored again when it goes.
class DocumentValuesKept {
public:
    // Copies all kParamCount stored values in index order, so Value(i) answers for parameter i.
    explicit DocumentValuesKept(CCameraUnit& camera) : m_camera(camera) {
        m_values.reserve(kParamCount);
        for (int index = 0; index < kParamCount; ++index) {
            m_values.push_back(camera.GetValue(index, false));
        }
    }
    ~DocumentValuesKept() {
        for (int index = 0; index < kParamCount; ++index) {
            m_camera.SetValue(index, Value(index), false);
        }
    }
    DocumentValuesKept(const DocumentValuesKept&) = delete;
    DocumentValuesKept& operator=(const DocumentValuesKept&) = delete;

    std::int32_t Value(int index) const { return m_values[static_cast<std::size_t>(index)]; }

private:
    CCameraUnit& m_camera;
    std::vector<std::int32_t> m_values;
};

} // namespace

int CompareDocumentWithCamera(CCameraUnit& camera, std::vector<ValueDifference>& differences) {
    const DocumentValuesKept document(camera);
    return CompareWithCamera(camera, RowsToCompare(camera, FullWriteRows(camera)),
                             [&document](int index) { return document.Value(index); },
                             differences);
}

int WriteDifferences(CCameraUnit& camera, const std::vector<ValueDifference>& differences,
                     std::vector<ValueDifference>& left) {
    std::vector<int> rows;
    for (const ValueDifference& difference : differences) {
        // Stops at the first failed write: values already written stay written and `left` is not
        // filled.
        if (camera.WriteParameter(difference.index, difference.expected) < 0) {
            return -1;
        }
        rows.push_back(difference.index);
    }
    // Taken after the writes but before the read-back, so the values compared against and restored
    // are those stored before the reads.
    const DocumentValuesKept document(camera);
    const int result = CompareWithCamera(
        camera, rows, [&document](int index) { return document.Value(index); }, left);
    if (result < 0) {
        camera.ShowLastError();
    }
    return result;
}
