package api

import (
	"context"
	"errors"
	"io"
	"net/http"

	"harlune/sipgw/internal/account"
)

func (s *Server) view(a account.Account) account.View {
	st, ok := s.Registrar.Status(a.ID)
	if !ok {
		st = account.Status{State: account.Registering}
	}
	return account.NewView(a, st)
}

func (s *Server) list(w http.ResponseWriter) {
	views := []account.View{}
	for _, a := range s.Registrar.Accounts() {
		views = append(views, s.view(a))
	}
	reply(w, http.StatusOK, map[string]any{"accounts": views})
}

func (s *Server) put(w http.ResponseWriter, r *http.Request, id string) {
	body, err := io.ReadAll(http.MaxBytesReader(w, r.Body, MaxBody))
	if err != nil {
		var tooLarge *http.MaxBytesError
		if errors.As(err, &tooLarge) {
			fail(w, http.StatusRequestEntityTooLarge, "the body is too large")
			return
		}
		fail(w, http.StatusBadRequest, "the body could not be read")
		return
	}
	settings, err := account.Decode(body)
	if err != nil {
		fail(w, http.StatusBadRequest, err.Error())
		return
	}
	a := account.Account{ID: id, Settings: settings}
	s.writes.Lock()
	defer s.writes.Unlock()
	next := replaced(s.Registrar.Accounts(), a)
	if err := s.Store.Save(next); err != nil {
		s.Logger.Printf("saving the accounts failed: %v", err)
		fail(w, http.StatusInternalServerError, "Couldn’t save the account on this computer")
		return
	}
	s.Registrar.Apply(a)
	reply(w, http.StatusOK, s.view(a))
}

func replaced(list []account.Account, a account.Account) []account.Account {
	out := make([]account.Account, 0, len(list)+1)
	for _, old := range list {
		if old.ID != a.ID {
			out = append(out, old)
		}
	}
	return append(out, a)
}

func (s *Server) remove(w http.ResponseWriter, id string) {
	s.writes.Lock()
	defer s.writes.Unlock()
	if _, ok := s.Registrar.Lookup(id); !ok {
		fail(w, http.StatusNotFound, "no such account")
		return
	}
	var next []account.Account
	for _, a := range s.Registrar.Accounts() {
		if a.ID != id {
			next = append(next, a)
		}
	}
	if err := s.Store.Save(next); err != nil {
		s.Logger.Printf("saving the accounts failed: %v", err)
		fail(w, http.StatusInternalServerError, "Couldn’t save the accounts on this computer")
		return
	}
	s.Registrar.Remove(id)
	reply(w, http.StatusOK, map[string]any{"id": id, "deleted": true})
}

func (s *Server) test(w http.ResponseWriter, r *http.Request, id string) {
	a, ok := s.Registrar.Lookup(id)
	if !ok {
		fail(w, http.StatusNotFound, "no such account")
		return
	}
	ctx, cancel := context.WithTimeout(r.Context(), s.TestTimeout)
	defer cancel()
	ok, result := s.Registrar.Test(ctx, a)
	reply(w, http.StatusOK, map[string]any{"ok": ok, "result": result})
}
