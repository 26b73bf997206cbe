// The About box: name, version, icon, copyright, licence and disclaimer,
// and a link label that starts an e-mail message to the author.
#pragma once

#include "controls/LinkLabel.h"
#include "framework/Framework.h"

class CAboutBox : public CDialog {
 public:
  // No parent: the framework makes the main dialog its owner.
  CAboutBox();
  virtual ~CAboutBox();

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();

  CLinkLabel m_lnkEmail;
};
