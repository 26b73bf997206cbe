// Window objects over handles: subclassing template controls as member
// objects, the lookup from handle to object, and letting go of the window.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts WM_CHAR in its handler, which passes it on with Default, and in
// DefWindowProc, where Default's call arrives.
class CDefaultEdit : public CEdit {
 public:
  int m_nChars = 0;
  int m_nDefaultChars = 0;

 protected:
  afx_msg void OnChar(UINT, UINT, UINT) {
    ++m_nChars;
    Default();
  }
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) ++m_nDefaultChars;
    return CEdit::DefWindowProc(message, wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDefaultEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

// Records the CWnd* its focus handler is given for the window that lost
// the focus.
class CFocusEdit : public CEdit {
 public:
  CWnd* m_pOldWnd = nullptr;
  HWND m_hWndOld = nullptr;

 protected:
  afx_msg void OnSetFocus(CWnd* pOldWnd) {
    m_pOldWnd = pOldWnd;
    m_hWndOld = pOldWnd != nullptr ? pOldWnd->m_hWnd : nullptr;
    CEdit::OnSetFocus(pOldWnd);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFocusEdit, CEdit)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

TEST(SubclassTest, DataExchangeSubclassesEachControlOnceAndTheWindowLetsGoOfIt) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_NUMBER);

  ASSERT_TRUE(dlg.UpdateData(FALSE));
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_edtNumber.m_nPreSubclass, 1);
  // PreSubclassWindow sees the window, before our procedure is put in.
  EXPECT_EQ(dlg.m_edtNumber.m_hWndAtPreSubclass, hEdit);
  EXPECT_FALSE(dlg.m_edtNumber.m_bHookedAtPreSubclass);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hEdit, GWLP_WNDPROC)), &AfxWndProc);
  EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &dlg.m_edtNumber);

  // A second object cannot take a window that has one.
  CEdit other;
  EXPECT_FALSE(other.SubclassWindow(hEdit));
  EXPECT_EQ(other.m_hWnd, nullptr);

  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_edtNumber.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
}

TEST(SubclassTest, UnsubclassingGivesTheWindowItsOwnProcedureBack) {
  CDialog dlg(IDD_CLASSIC);
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_TEXT);
  LONG_PTR pfnOriginal = ::GetWindowLongPtrA(hEdit, GWLP_WNDPROC);
  CEdit edit;
  ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEXT, &dlg));
  EXPECT_NE(::GetWindowLongPtrA(hEdit, GWLP_WNDPROC), pfnOriginal);

  EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
  EXPECT_EQ(::GetWindowLongPtrA(hEdit, GWLP_WNDPROC), pfnOriginal);
  EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
  ::SetWindowTextA(hEdit, "still an edit");
  EXPECT_EQ(WindowText(hEdit), "still an edit");
  dlg.DestroyWindow();
}

TEST(SubclassTest, WindowsThatAreNotOursHaveNoObjectAndAreOnlyBorrowed) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_TEXT);

  EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(nullptr), nullptr);
  {
    CWnd borrowed(hEdit);
    EXPECT_EQ(borrowed.GetParent(), dlg.m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(borrowed.GetParent()), &dlg);  // ours: the dialog
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);              // borrowing does not take it
  }
  // The borrowed object went; the window stays.
  EXPECT_TRUE(::IsWindow(hEdit));
  dlg.DestroyWindow();
}

TEST(SubclassTest, HandlersGetTheWindowsOwnObjectOrABorrowedOne) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  dlg.ShowWindow(SW_SHOW);
  CFocusEdit edit;
  CEdit ours;
  ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEXT, &dlg));
  ASSERT_TRUE(ours.SubclassDlgItem(IDC_NUMBER, &dlg));
  HWND hButton = ::GetDlgItem(dlg.m_hWnd, IDC_BUTTON);

  ::SetFocus(ours.m_hWnd);
  ::SetFocus(edit.m_hWnd);
  EXPECT_EQ(edit.m_pOldWnd, &ours);

  ::SetFocus(hButton);
  ::SetFocus(edit.m_hWnd);
  ASSERT_NE(edit.m_pOldWnd, nullptr);
  EXPECT_EQ(edit.m_hWndOld, hButton);  // a window without an object: borrowed
  EXPECT_EQ(CWnd::FromHandlePermanent(hButton), nullptr);
  EXPECT_TRUE(::IsWindow(hButton));
  dlg.DestroyWindow();
}

TEST(SubclassTest, DefaultPassesTheMessageBeingHandledThroughDefWindowProc) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  CDefaultEdit edit;
  ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEXT, &dlg));

  ::SendMessageA(edit.m_hWnd, WM_CHAR, 'q', 1);
  EXPECT_EQ(edit.m_nChars, 1);
  EXPECT_EQ(edit.m_nDefaultChars, 1);  // Default went through the virtual DefWindowProc
  EXPECT_EQ(WindowText(edit.m_hWnd), "q");
  dlg.DestroyWindow();
}

}  // namespace
