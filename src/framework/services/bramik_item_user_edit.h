#pragma once
// A row of an account form (registration, update, password change): a titled input of the field's kind,
// a choice among the field's options, or the avatar with its picture.
#include <string>

#include "platform/binder.h"
#include "platform/image.h"
#include "platform/lifetime.h"
#include "platform/ui/widgets.h"

class Bramik;
class Bramik_account;

class Bramik_item_user_edit : public Lifetime {
public:
    void bind(Binder& row);

    std::string s_name;
    std::string s_type;
    Text txt_title;
    InputField inp_val;
    Panel panel_input;  // holds inp_val and its toggle
    Dropdown dropdown_val;
    Button button_delete;
    Button button_view_pass;  // holds img_view_pass
    ImageElement img_view_pass;
    std::string val_select, val_select_en;
    Panel panel_avatar;
    ImageElement img_avatar;  // the avatar row's picture

    void hide_all_emp();
    void set_data(const std::string& s_type_field, const std::string& s_val);
    void set_data_select_down(const std::string& s_data_val, const std::string& s_val_en, const std::string& s_val);
    // The value to send: a choice row's option index in decimal (empty while none is chosen), else the
    // input's text as typed.
    std::string get_val() const;
    // A picture chosen for the avatar row: shown whole, and kept by the account forms to be sent.
    void done_camera(const Image& photo);
    // The avatar row's camera and library buttons: the photo taken or picked comes to done_camera.
    void btn_show_camera();
    void btn_show_list_photo_libary();
    void btn_view_pass();
    void btn_delete();

    Element item;  // the row's own item

private:
    Bound<Bramik> host_;
    Bound<Bramik_account> account_;
    PictureRef icon_view_pass_, icon_no_view_pass_;
};
