/*
 * Greys out rows of a combo box by attaching a list of flags to its GTK widget, which a cell data
 * function reads whenever GTK prepares a row. Later calls only replace the flags.
 */
#include "ui/widgets/comboentries.h"

#include <wx/combobox.h>

#include <gtk/gtk.h>

namespace
{
// Which rows are usable, kept with the combo's GTK widget.
const char* const kUsableKey = "quorvid-usable-rows";

void SetSensitivity(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter, gpointer widget)
{
    auto* usable = static_cast<std::vector<bool>*>(g_object_get_data(G_OBJECT(widget), kUsableKey));
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const gint row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    // Without a flag a row counts as usable: with {true, false}, row 1 is grey and row 2 is not.
    const bool sensitive = !usable || row < 0 || size_t(row) >= usable->size() || (*usable)[row];
    g_object_set(cell, "sensitive", sensitive ? TRUE : FALSE, nullptr);
}

// GTK calls this when the flags are replaced or the widget is finalized.
void FreeUsable(gpointer data)
{
    delete static_cast<std::vector<bool>*>(data);
}
}

void GreyComboEntries(wxComboBox* combo, const std::vector<bool>& usable)
{
    GtkWidget* widget = combo->GetHandle();
    if (!widget || !GTK_IS_COMBO_BOX(widget))
        return;
    // Must be read before the flags are set, as afterwards the key is always there.
    const bool installed = g_object_get_data(G_OBJECT(widget), kUsableKey) != nullptr;
    g_object_set_data_full(G_OBJECT(widget), kUsableKey, new std::vector<bool>(usable), FreeUsable);
    if (installed)
        return;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
    for (GList* cell = cells; cell; cell = cell->next)
        gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(widget), GTK_CELL_RENDERER(cell->data), SetSensitivity,
                                           widget, nullptr);
    // Frees the list alone; the renderers belong to the combo.
    g_list_free(cells);
}
