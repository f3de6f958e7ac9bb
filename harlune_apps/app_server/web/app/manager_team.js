// The manager's team: the staff accounts people sign in with (kitchen, counter, waiting staff, drivers,
// managers) and the business's owners and admins, which only the cloud service may change.

let teamFieldCount = 0;
// A labelled form control; `hint` is a short help line read out with the control.
function teamField(label, control, hint) {
    const id = control.id || (control.id = 'mt-' + ++teamFieldCount);
    const help = hint ? h('span', { class: 'hint', id: id + '-hint', text: hint }) : null;
    if (help) control.setAttribute('aria-describedby', help.id);
    return h('div', { class: 'field' }, h('label', { for: id, text: label }), control, help);
}

// A sentence from the server, shown as text: errors are read out at once.
function teamSay(holder, text, kind = 'ok') {
    if (!text) return fill(holder);
    fill(holder, h('p', { class: ['mb-say', kind], role: kind === 'error' ? 'alert' : 'status', text }));
}

function teamRoleLabel(roles, id) {
    const role = roles.find((r) => r.id === id);
    return role ? role.label : String(id ?? '');
}

// The role picker and the further sections a member may switch to. The role is the first section: a
// manager sees everything, so "manager" stands alone.
function teamSectionControls(roles, member, idPrefix) {
    const current = member ? member.role : (roles.find((r) => r.id === 'kitchen') || roles[0] || {}).id;
    const role = h(
        'select',
        { name: 'role', id: idPrefix + '-role' },
        roles.map((r) => h('option', { value: r.id, selected: r.id === current, text: r.label })),
    );
    const about = h('span', { class: 'hint', id: idPrefix + '-role-about' });
    role.setAttribute('aria-describedby', about.id);
    const showAbout = () => {
        const chosen = roles.find((r) => r.id === role.value);
        about.textContent = chosen ? chosen.about : '';
    };
    showAbout();
    const others = (member && Array.isArray(member.sections) ? member.sections : []).filter((s) => s !== current);
    const boxes = roles
        .filter((r) => r.id !== 'manager')
        .map((r) => ({ id: r.id, box: h('input', { type: 'checkbox', value: r.id, checked: others.includes(r.id) }), label: r.label }));
    const extra = h(
        'fieldset',
        { class: 'mb-sections' },
        h('legend', { text: t('Also works in') }),
        boxes.map(({ box, label }) => h('label', { class: 'mb-check' }, box, h('span', { text: label }))),
    );
    const sync = () => {
        showAbout();
        const manager = role.value === 'manager';
        extra.hidden = manager;
        for (const { id, box } of boxes) {
            box.disabled = manager || id === role.value;
            box.closest('label').hidden = id === role.value;
        }
    };
    role.addEventListener('change', sync);
    sync();
    return {
        nodes: [h('div', { class: 'field' }, h('label', { for: role.id, text: t('Role') }), role, about), extra],
        sections() {
            if (role.value === 'manager') return ['manager'];
            return [role.value, ...boxes.filter(({ id, box }) => box.checked && id !== role.value).map(({ id }) => id)];
        },
        role: () => role.value,
    };
}

function teamInviteForm(roles, reload) {
    const name = h('input', { name: 'name', autocomplete: 'off', maxlength: '80', required: true });
    const email = h('input', { name: 'email', autocomplete: 'off', maxlength: '200', required: true });
    const password = h('input', { name: 'password', type: 'password', autocomplete: 'new-password', required: true });
    const sections = teamSectionControls(roles, null, 'mb-invite');
    const said = h('div', { class: 'mb-said' });
    const send = h('button', { class: 'btn', type: 'submit', text: t('Add to the team') });
    const form = h(
        'form',
        { class: 'card mb-form', 'aria-label': t('Add someone to the team') },
        h('h3', { text: t('Add someone') }),
        h(
            'div',
            { class: 'mb-grid' },
            teamField(t('Name'), name),
            teamField(t('Email or username'), email, t('They sign in with this on the staff page.')),
            teamField(t('Password'), password, t('At least 8 characters. Tell them yourself.')),
        ),
        sections.nodes,
        send,
        said,
    );
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        send.disabled = true;
        teamSay(said, '');
        try {
            await api('_staff', {
                method: 'POST',
                body: { name: name.value, email: email.value, role: sections.role(), sections: sections.sections(), password: password.value },
            });
            toast(t('{0} is on the team.', name.value.trim()), 'ok');
            await reload();
        } catch (error) {
            teamSay(said, error.message, 'error');
            send.disabled = false;
        }
    });
    return form;
}

function teamEditForm(member, roles, reload, close) {
    const name = h('input', { name: 'name', value: member.name, maxlength: '80' });
    const email = h('input', { name: 'email', value: member.email, maxlength: '200' });
    const password = h('input', { name: 'password', type: 'password', autocomplete: 'new-password' });
    const active = h('input', { type: 'checkbox', name: 'active', checked: member.active !== false });
    const sections = teamSectionControls(roles, member, 'mb-edit-' + member.id);
    const said = h('div', { class: 'mb-said' });
    const save = h('button', { class: 'btn', type: 'submit', text: t('Save') });
    const form = h(
        'form',
        { class: 'mb-form mb-edit', 'aria-label': t('Change {0}', member.name) },
        h(
            'div',
            { class: 'mb-grid' },
            teamField(t('Name'), name),
            teamField(t('Email or username'), email),
            teamField(t('New password'), password, t('Leave empty to keep their password.')),
        ),
        sections.nodes,
        h('label', { class: 'mb-check' }, active, h('span', { text: t('Can sign in') })),
        h('div', { class: 'mb-actions' }, save, h('button', { class: 'btn ghost', type: 'button', text: t('Cancel'), onclick: close })),
        said,
    );
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        save.disabled = true;
        const body = { name: name.value, email: email.value, role: sections.role(), sections: sections.sections(), active: active.checked };
        if (password.value) body.password = password.value;
        try {
            await api('_staff/' + encodeURIComponent(member.id), { method: 'PUT', body });
            toast(t('Saved.'), 'ok');
            await reload();
        } catch (error) {
            teamSay(said, error.message, 'error');
            save.disabled = false;
        }
    });
    return form;
}

// "Remove" asks once more in place before anything is deleted.
function teamRemoveButton(member, reload) {
    const holder = h('span', { class: 'mb-confirm' });
    const ask = () => {
        const yes = h('button', { class: 'btn small danger', type: 'button', text: t('Yes, remove') });
        const no = h('button', { class: 'btn small ghost', type: 'button', text: t('Keep') });
        yes.addEventListener('click', async () => {
            yes.disabled = no.disabled = true;
            try {
                await api('_staff/' + encodeURIComponent(member.id), { method: 'DELETE' });
                toast(t('{0} was removed from the team.', member.name), 'ok');
                await reload();
            } catch (error) {
                fill(holder, h('span', { class: 'error-text', role: 'alert', text: error.message }));
            }
        });
        no.addEventListener('click', show);
        fill(holder, h('span', { text: t('Remove {0}?', member.name) }), ' ', yes, ' ', no);
        yes.focus();
    };
    const show = () => fill(holder, h('button', { class: 'btn small ghost', type: 'button', text: t('Remove'), onclick: ask }));
    show();
    return holder;
}

function teamMembersTable(people, roles, reload) {
    if (!people.length) return h('p', { class: 'empty', text: t('No staff accounts yet. Add the first one below.') });
    const body = h('tbody');
    for (const member of people) {
        const sections = (Array.isArray(member.sections) ? member.sections : []).map((s) => teamRoleLabel(roles, s));
        const editRow = h('tr', { class: 'mb-edit-row', hidden: true }, h('td', { colspan: '6' }));
        const edit = h('button', { class: 'btn small ghost', type: 'button', text: t('Change'), 'aria-expanded': 'false' });
        const close = () => {
            editRow.hidden = true;
            edit.setAttribute('aria-expanded', 'false');
            fill(editRow.firstChild);
            edit.focus();
        };
        edit.addEventListener('click', () => {
            if (!editRow.hidden) return close();
            fill(editRow.firstChild, teamEditForm(member, roles, reload, close));
            editRow.hidden = false;
            edit.setAttribute('aria-expanded', 'true');
            editRow.querySelector('input')?.focus();
        });
        body.append(
            h(
                'tr',
                { dataset: { member: String(member.id) } },
                h('td', { class: 'mb-name', text: member.name }),
                h('td', { text: member.email }),
                h('td', { text: teamRoleLabel(roles, member.role) }),
                h('td', { text: sections.join(', ') }),
                h('td', {}, h('span', { class: ['pill', member.active === false ? 'off' : 'on'], text: member.active === false ? t('Can’t sign in') : t('Active') })),
                h('td', { class: 'mb-row-actions' }, edit, ' ', teamRemoveButton(member, reload)),
            ),
            editRow,
        );
    }
    const table = h(
        'table',
        { class: 'cards-narrow mb-table' },
        h('thead', {}, h('tr', {}, [t('Name'), t('Sign-in'), t('Role'), t('Sections'), t('Status'), t('Actions')].map((text) => h('th', { scope: 'col', text })))),
        body,
    );
    labelTableCells(h('div', {}, table));
    return table;
}

// Owners and admins live with the cloud service; this server answers the team paths with its sentence.
async function teamOwners(holder) {
    try {
        const answer = await api('_team/list');
        const people = Array.isArray(answer && answer.members) ? answer.members : Array.isArray(answer && answer.people) ? answer.people : [];
        fill(
            holder,
            people.length
                ? h('ul', { class: 'mb-list' }, people.map((p) => h('li', {}, h('strong', { text: p.name || p.email || '' }), ' ', h('span', { class: 'muted', text: p.role || '' }))))
                : h('p', { class: 'muted', text: t('No owners or admins are listed.') }),
        );
    } catch (error) {
        fill(holder, h('p', { class: 'mb-say info', text: error.message }));
    }
}

async function renderTeam(container) {
    const list = h('div', { class: 'mb-members', 'aria-live': 'polite' }, h('p', { class: 'muted', text: t('Loading…') }));
    const invite = h('div');
    const owners = h('div', { class: 'mb-owners' });
    fill(
        container,
        h(
            'section',
            { class: 'mb-section mb-sec-team' },
            h('h2', { text: t('Team') }),
            h('p', { class: 'muted', text: t('Staff sign in on the staff page with their email or username and password, and see only their sections.') }),
            list,
            invite,
            h('div', { class: 'card mb-card' }, h('h3', { text: t('Owners and admins') }), owners),
        ),
    );
    const reload = async () => {
        try {
            const answer = await api('_staff');
            const people = Array.isArray(answer && answer.people) ? answer.people : [];
            const roles = Array.isArray(answer && answer.roles) ? answer.roles : [];
            fill(list, h('h3', { text: t('Staff accounts ({0})', people.length) }), teamMembersTable(people, roles, reload));
            fill(invite, teamInviteForm(roles, reload));
        } catch (error) {
            if (error.status === 401) return restart();
            fill(list, h('p', { class: 'notice error', role: 'alert', text: error.message }));
            fill(invite);
        }
    };
    await Promise.all([reload(), teamOwners(owners)]);
}

managerSections.push({ id: 'team', label: t('Team'), order: 60, when: () => true, render: renderTeam });
