#pragma once
// The account forms in the host's list box: the account view (one's own after a login, any account by
// id) with its rows and the function rows of one's own account, the row actions, the registration
// form, the account update with the avatar, and the password change.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/bramik.h"
#include "framework/core/bramik_event.h"
#include "framework/services/bramik_item_user_edit.h"
#include "framework/services/bramik_item_user_info.h"
#include "platform/binder.h"
#include "platform/json.h"
#include "platform/scene_object.h"
#include "platform/services.h"

class Bramik_login;
class Bramik_lost_internet;

class Bramik_account : public Component {
public:
    Bramik_account(Services& services, SceneObject& self);
    void bind(Binder& b) override;
    void add_driver_rows(DriverTable& table) override;

    // The avatar chosen in the update form, as PNG bytes, and whether one was chosen since it opened.
    std::vector<std::uint8_t> data_avatar_user;
    bool is_change_avatar = false;
    // Raised by a view row whose action is "field_customer", with that text; listeners are the app's.
    Bramik_event<const std::string&> event_customer_user_field;
    // Called with the answer after every view by id, until a caller replaces it.
    ActionText act_after_show_view_by_id;

    PictureRef icon_user_info, icon_user_edit, icon_user_change_password, icon_user_logout, icon_user_register;
    Rgba color_edit{64, 132, 255, 255}, color_change_password{46, 184, 114, 255}, color_logout{255, 90, 79, 255};
    std::string map_url;  // the web map that opens an address field

    void show_info_user_by_data(const json::Value& data_user_obj);
    void add_field_user_func(const std::string& act, const std::string& name, const std::string& tip, PictureRef icon,
                             Rgba color);
    void act_btn_filed_info_user(const std::string& s_act);

    void show_user_register();
    void act_show_user_register(const std::string& data);
    void register_user();
    void act_register_user(const std::string& data);

    void show_update_info_user();
    void update_user();
    void done_update_user(const std::string& data);

    void show_change_password();
    void done_change_password();
    void act_change_password(const std::string& data);

    void show_field_update_by_data(const json::Value& list_field, bool is_register);
    Bramik_item_user_edit* add_field_user_edit(const std::string& s_id_name, const std::string& s_title,
                                               const std::string& s_type, const std::string& s_val);
    Bramik_item_user_edit* add_field_user_edit_select_down(const std::string& s_id_name, const std::string& s_title,
                                                           const std::string& s_val_update,
                                                           const std::string& s_val_update_en, const std::string& s_val_sel);

    void show_user_by_id(const std::string& s_id_user, const std::string& s_lang_user);
    void show_user_by_id(const std::string& s_id_user, const std::string& s_lang_user, ActionText act_after);
    void done_show_user_buy_id(const std::string& data);

    // Keeps the picture's PNG bytes to be sent with the update and marks the avatar as changed; for
    // callers that pick the avatar by other means than the row's own buttons (a file).
    void set_data_field_avatar_for_update_user(const Image& photo);
    // The avatar row of the update form now open, or null.
    Bramik_item_user_edit* avatar_row() const;
    // The form rows now in the list box, in order.
    std::vector<Bramik_item_user_edit*> form_rows() const;
    // Where the rows of the view or form now open are laid out, one under the other.
    Container rows_area() const { return area_; }

    // The most rows a view or form shows; a longer record is cut there.
    static constexpr std::size_t kMaxRows = 500;

private:
    // The answer as an object; none (logged under `what`) for anything else.
    static std::optional<json::Value> object_of(const std::string& data, const char* what);
    // Shows the server's message under `title`, with the Success or the Error icon.
    void show_answer(const std::string& title, const json::Value& answer, bool success);
    Services& services_;
    Bound<Bramik> host_;
    Bound<Bramik_login> login_;
    Bound<Bramik_lost_internet> internet_;
    // The rows' column in the list box, made once for each opening of the box.
    Container area();
    Template tmpl_rows_area_;
    Container area_;
    std::uint64_t area_opening_ = 0;
    Rows<Bramik_item_user_info> rows_info_;
    Rows<Bramik_item_user_edit> rows_edit_;
};
