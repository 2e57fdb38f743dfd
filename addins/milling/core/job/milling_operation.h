// CMillingOperationBase and CMillingOperation: one operation (phase) of the
// document's milling job: a name, a machine (a postprocessor of a plug-in),
// an origin, the "Inverted Z" switch and the ordered milling features with
// their toolpaths. The job owns its operations; an operation owns its
// features.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objectmodel/language_table.h"
#include "addins/milling/features/millingfeature.h"
#include "platform/base/types.h"

class CMillingJob;
class CMillingAddin;
struct IGraphicsContext;
struct IHostDocument;
struct IPostprocessor;
struct ITreeControl;

class CMillingOperationBase {
public:
    CMillingOperationBase() = default;
    virtual ~CMillingOperationBase() = default;
    CMillingOperationBase(const CMillingOperationBase&) = delete;
    CMillingOperationBase& operator=(const CMillingOperationBase&) = delete;

    const std::string& GetName() const { return m_name; }
    // Appends the feature, which the operation owns from then on, and links
    // it to this operation.
    virtual void AddFeature(std::unique_ptr<CMillingFeature> feature);
    // Each feature draws itself, in order.
    virtual void Draw(IGraphicsContext* context) const;

    size_t GetFeatureCount() const { return m_features.size(); }
    CMillingFeature* GetFeature(size_t index) const
    {
        return index < m_features.size() ? m_features[index].get() : nullptr;
    }
    // The feature whose program ends the operation's: the last one with
    // moves, since a feature without moves writes nothing, not even the
    // program end. GetFeatureCount() when no feature has moves.
    size_t ProgramEndFeature() const;
    // Borrowed from the add-in; null when the operation has no machine.
    IPostprocessor* m_postprocessor = nullptr;
    std::vector<std::unique_ptr<CMillingFeature>> m_features;
    std::string m_name;
    CMillingJob* m_job = nullptr;
};

class CMillingOperation : public CMillingOperationBase {
public:
    // No machine, an empty name.
    CMillingOperation(const CMovePoint& origin, bool invertedZ);
    // With a machine; an empty name lets the job name the operation.
    CMillingOperation(IPostprocessor* postprocessor, const std::string& name, const CMovePoint& origin,
                      bool invertedZ);

    // Names an unnamed feature "Phase n" (the least n no feature of this
    // operation has), then appends it.
    void AddFeature(std::unique_ptr<CMillingFeature> feature) override;
    // The origin marker, then the features.
    void Draw(IGraphicsContext* context) const override;
    // Within range: the feature's items in every Features tree and the
    // feature go.
    void RemoveFeature(long index);
    // The operation's and a feature's item in one Features tree (each
    // window of the drawing has its own); null when it has none.
    HTREEITEM TreeItem(const ITreeControl* tree) const;
    HTREEITEM FeatureTreeItem(const ITreeControl* tree, const CMillingFeature* feature) const;
    void SetTreeItem(const ITreeControl* tree, HTREEITEM item);
    void SetFeatureTreeItem(const ITreeControl* tree, const CMillingFeature* feature, HTREEITEM item);
    // The items of a tree that goes are forgotten.
    void ForgetTree(const ITreeControl* tree) { m_treeItems.erase(tree); }
    // The feature's label set in every Features tree.
    void RelabelFeature(const CMillingFeature* feature, const std::string& label) const;
    // The job's document; null while the operation has no job.
    IHostDocument* GetHostDocument() const;

    // The machine name to write into the record: the postprocessor's
    // display name, or empty without a machine.
    std::string MachineNameForRecord() const;
    // The operation's label in the Features tree: its name and, in angle
    // brackets, its machine's name as the record keeps it ("NO MACHINE"
    // without one), the same before saving and after reading.
    std::string TreeLabel() const;

    CLanguageTable m_language;
    CMillingAddin* m_addin = nullptr;
    // The postprocessor name read from a stored record, used to find the
    // postprocessor again once the plug-ins are loaded.
    std::string m_machineName;
    // The operation's item and its features' items, per Features tree.
    struct TreeItems {
        HTREEITEM operation = nullptr;
        std::map<const CMillingFeature*, HTREEITEM> features;
    };
    std::map<const ITreeControl*, TreeItems> m_treeItems;
    int32_t m_invertedZ = 0;
    CMovePoint m_origin;
};
